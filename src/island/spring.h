// The island's eight critically damped springs. Plain values owned by the controller; the
// frame loop steps them once per display frame on the main thread.
#pragma once

#include <array>
#include <cstddef>

namespace pellora::island::motion {

struct Channel {
  double value = 0;
  double velocity = 0;
  double target = 0;
  bool operator==(const Channel&) const = default;
};

// Fixed channel order: frame x, y, width, height, openness, then the dock weights.
enum Spring : std::size_t { x, y, width, height, openness, top, left, right };
inline constexpr std::size_t kSprings = 8;
using Springs = std::array<Channel, kSprings>;

struct Tuning {
  double animation_speed = 1.0;  // multiplies elapsed time
  bool reduced_motion = false;
  bool animations = true;
  bool operator==(const Tuning&) const = default;
};

// Advances every channel by dt seconds; snaps all of them once all are within the thresholds.
void step_springs(Springs& springs, const Tuning& tuning, double dt);
// True while any channel is away from its target or still moving.
bool springs_active(const Springs& springs);
// Every value at its target with no velocity: changes that are not animated.
void jump_to_targets(Springs& springs);

}  // namespace pellora::island::motion
