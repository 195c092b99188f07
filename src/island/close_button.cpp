/*
 * Turns the close button's hover, press and focus state into eased values. Feedback::set picks
 * targets and durations and restarts the easing from whatever is showing; Feedback::step adds up
 * elapsed time and recomputes each value from start, target and elapsed time, not from the
 * previous step. The curves come from bezier_ease, except the scale on liquid, which uses a cubic
 * ease-out.
 */
#include "island/close_button.h"

#include <cmath>

namespace pellora::island::close_button {
namespace {

constexpr int kBisections = 16;

double eased(double start, double target, double duration, double elapsed, double (*ease)(double)) {
  // A zero duration jumps at once and is never divided by. Returning the target itself at the end
  // lets easing(), an exact comparison, become false.
  if (duration == 0 || elapsed >= duration)
    return target;
  return start + (target - start) * ease(elapsed / duration);
}

double ease_out_cubic(double p) {
  const double q = 1 - p;
  return 1 - q * q * q;
}
double ease_scale(double p) {
  return bezier_ease(p, 0.23, 1, 0.32, 1);
}
double ease_opacity(double p) {
  return bezier_ease(p, 0.25, 0.1, 0.25, 1);
}

}  // namespace

double bezier_ease(double p, double x1, double y1, double x2, double y2) {
  if (p <= 0)
    return 0;
  if (p >= 1)
    return 1;
  auto curve = [](double s, double a, double b) {
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
  };
  double low = 0;
  double high = 1;
  // With x1 and x2 in 0..1, x(s) rises with s, so halving closes in on the s whose x is p; 16
  // rounds leave an interval of 1/65536.
  for (int i = 0; i < kBisections; ++i) {
    const double m = (low + high) / 2;
    if (curve(m, x1, x2) < p) {
      low = m;
    } else {
      high = m;
    }
  }
  return curve((low + high) / 2, y1, y2);
}

void Feedback::set(bool hovered, bool pressed, bool focused, bool reduced_motion, bool animations,
                   motion::Material material) {
  const bool black = material == motion::Material::black;
  const bool lit = hovered || focused;
  Values target;
  Durations durations;
  if (reduced_motion) {
    target.scale = 1;
    target.opacity = target.second_opacity = lit ? 1 : 0;
    const double fade = animations && black ? 0.08 : 0;
    durations = {0, fade, fade};
  } else {
    const double r = pressed ? 0.08 : 0.16;
    // Pressed wins over hover and focus: on black, hovering grows to 1.1 in 0.16 and a press then
    // shrinks to 0.95 in 0.08.
    target.scale = pressed ? 0.95 : lit ? 1.1 : 1.0;
    target.opacity = target.second_opacity = lit ? 1 : 0;
    durations.scale = material == motion::Material::liquid ? 0.14 : r;
    durations.opacity = black ? r : 0;
    durations.second_opacity = black ? 0.12 : 0;
    if (!animations)
      durations = {};
  }
  target.focused = focused;
  const bool liquid = material == motion::Material::liquid;
  if (target == target_ && durations == durations_ && liquid == liquid_)
    return;
  // Starting from the shown values keeps an interrupted easing from jumping.
  start_ = current_;
  target_ = target;
  durations_ = durations;
  liquid_ = liquid;
  elapsed_ = 0;
  // Applies zero-duration channels and the focus flag now, without waiting for a frame.
  step(0);
}

void Feedback::step(double dt) {
  if (dt > 0)  // negative and NaN count as no time
    elapsed_ += dt;
  current_.scale = eased(start_.scale, target_.scale, durations_.scale, elapsed_,
                         liquid_ ? ease_out_cubic : ease_scale);
  current_.opacity =
      eased(start_.opacity, target_.opacity, durations_.opacity, elapsed_, ease_opacity);
  current_.second_opacity = eased(start_.second_opacity, target_.second_opacity,
                                  durations_.second_opacity, elapsed_, ease_opacity);
  current_.focused = target_.focused;
}

}  // namespace pellora::island::close_button
