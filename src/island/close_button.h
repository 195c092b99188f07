// Hover, press and focus feedback of the island's close button: eased scale and two opacities.
// Owned by the controller and stepped by the frame loop on the main thread.
#pragma once

#include "island/material.h"

namespace pellora::island::close_button {

struct Values {
  double scale = 1;
  double opacity = 0;         // first opacity
  double second_opacity = 0;  // second opacity
  bool focused = false;
  bool operator==(const Values&) const = default;
};

struct Durations {
  double scale = 0;
  double opacity = 0;
  double second_opacity = 0;
  bool operator==(const Durations&) const = default;
};

class Feedback {
 public:
  // Idle: everything at rest, scale 1, opacities 0.
  Feedback() = default;

  // Chooses new targets. Identical inputs leave a running easing alone.
  void set(bool hovered, bool pressed, bool focused, bool reduced_motion, bool animations,
           motion::Material material);
  void step(double dt);
  // True while any current value differs from its target.
  bool easing() const { return current_ != target_; }
  void reset() { *this = Feedback{}; }

  const Values& current() const { return current_; }
  const Values& target() const { return target_; }
  const Durations& durations() const { return durations_; }
  double elapsed() const { return elapsed_; }
  bool liquid() const { return liquid_; }
  bool operator==(const Feedback&) const = default;

 private:
  double elapsed_ = 0;
  Durations durations_;
  Values current_;
  Values start_;
  Values target_;
  bool liquid_ = false;
};

// The cubic Bézier easing with control points (x1, y1) and (x2, y2); 0 and 1 outside (0, 1).
double bezier_ease(double p, double x1, double y1, double x2, double y2);

}  // namespace pellora::island::close_button
