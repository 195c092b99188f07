/*
 * Moves springs by the closed-form solution of a critically damped spring, so the path does not
 * depend on how time is cut into frames, and puts them exactly on their targets once all are close
 * enough.
 */
#include "island/spring.h"

#include <cmath>

namespace pellora::island::motion {
namespace {

constexpr double kOmega = 22.0;           // angular frequency, per second
constexpr double kSettleDistance = 1e-4;  // points or openness units
constexpr double kSettleVelocity = 2e-3;

bool settled(const Channel& c) {
  return std::abs(c.value - c.target) < kSettleDistance && std::abs(c.velocity) < kSettleVelocity;
}

}  // namespace

void jump_to_targets(Springs& springs) {
  for (auto& c : springs) {
    c.value = c.target;
    c.velocity = 0;
  }
}

void step_springs(Springs& springs, const Tuning& tuning, double dt) {
  if (tuning.reduced_motion || !tuning.animations) {
    jump_to_targets(springs);
    return;
  }
  const double h = dt * tuning.animation_speed;
  // A zero, negative or non-finite step leaves the channels where they are.
  if (h > 0 && std::isfinite(h)) {
    const double d = std::exp(-kOmega * h);
    // From an offset of 1 at rest with h = 0.05, d is about 0.333 and the new offset 0.333 * (1 +
    // 0.05 * 22), about 0.70.
    for (auto& c : springs) {
      const double e = c.value - c.target;
      const double k = c.velocity + kOmega * e;
      c.value = c.target + d * (e + h * k);
      c.velocity = d * (c.velocity - kOmega * h * k);
    }
  }
  if (!springs_active(springs))
    jump_to_targets(springs);
}

bool springs_active(const Springs& springs) {
  for (const auto& c : springs) {
    if (!settled(c))
      return true;
  }
  return false;
}

}  // namespace pellora::island::motion
