#include "island/spring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "island/close_button.h"

namespace pellora::island {
namespace {

using close_button::Feedback;
using motion::Channel;
using motion::Material;
using motion::Springs;
using motion::Tuning;

Springs resting_at(double v) {
  Springs s;
  for (auto& c : s)
    c = {v, 0, v};
  return s;
}

TEST(Springs, ApproachTargetAndSettleExactlyWhenSteppedAtSixtyHertz) {
  Springs s = resting_at(0);
  s[motion::width].target = 440;
  int frames = 0;
  while (motion::springs_active(s) && frames < 600) {
    motion::step_springs(s, Tuning{}, 1.0 / 60);
    ++frames;
    EXPECT_LE(s[motion::width].value, 440 + 1e-9) << "a critically damped spring never overshoots";
  }
  EXPECT_FALSE(motion::springs_active(s));
  EXPECT_EQ(s[motion::width].value, 440);
  EXPECT_EQ(s[motion::width].velocity, 0);
  EXPECT_GT(frames, 20);   // it animates ...
  EXPECT_LT(frames, 120);  // ... and comes to rest within two seconds
}

TEST(Springs, AnimationSpeedScalesTime) {
  Springs slow = resting_at(0);
  Springs fast = resting_at(0);
  slow[motion::x].target = fast[motion::x].target = 100;
  motion::step_springs(slow, Tuning{2.0, false, true}, 0.05);
  motion::step_springs(fast, Tuning{}, 0.1);
  EXPECT_NEAR(slow[motion::x].value, fast[motion::x].value, 1e-9);
}

TEST(Springs, ZeroOrInvalidTimeMovesNothingButStillSnapsSettledChannels) {
  for (double dt : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::infinity()}) {
    Springs s = resting_at(0);
    s[motion::x] = {10, 5, 20};
    motion::step_springs(s, Tuning{}, dt);
    EXPECT_EQ(s[motion::x], (Channel{10, 5, 20})) << dt;
  }
  Springs near = resting_at(3);
  near[motion::y] = {3.00005, 0.001, 3};
  motion::step_springs(near, Tuning{}, 0);
  EXPECT_EQ(near[motion::y], (Channel{3, 0, 3}));
}

TEST(Springs, SettlingIsAllOrNothing) {
  Springs s = resting_at(0);
  s[motion::y] = {0.00009, 0.001, 0};
  s[motion::openness] = {0.5, 0, 1};
  motion::step_springs(s, Tuning{}, 0);
  EXPECT_EQ(s[motion::y].value, 0.00009) << "one moving channel keeps all eight integrating";
  EXPECT_TRUE(motion::springs_active(s));
}

TEST(Springs, NoAnimationOrReducedMotionJumpToTargets) {
  for (Tuning t : {Tuning{1, false, false}, Tuning{0, true, true}}) {
    Springs s = resting_at(0);
    s[motion::height] = {10, 3, 80};
    motion::step_springs(s, t, 0);
    EXPECT_EQ(s[motion::height], (Channel{80, 0, 80}));
  }
}

TEST(Ease, BezierEndsAndCurve) {
  EXPECT_EQ(close_button::bezier_ease(0, 0.25, 0.1, 0.25, 1), 0);
  EXPECT_EQ(close_button::bezier_ease(-1, 0.25, 0.1, 0.25, 1), 0);
  EXPECT_EQ(close_button::bezier_ease(1, 0.25, 0.1, 0.25, 1), 1);
  // The linear curve gives back its input; the ease curve is past 0.8 at its midpoint.
  EXPECT_NEAR(close_button::bezier_ease(0.3, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3), 0.3, 1e-4);
  EXPECT_NEAR(close_button::bezier_ease(0.5, 0.25, 0.1, 0.25, 1), 0.8024, 1e-3);
}

TEST(Feedback, HoverOnBlackEasesScaleAndBothOpacities) {
  Feedback f;
  f.set(true, false, false, false, true, Material::black);
  EXPECT_EQ(f.target().scale, 1.1);
  EXPECT_EQ(f.durations().scale, 0.16);
  EXPECT_EQ(f.durations().opacity, 0.16);
  EXPECT_EQ(f.durations().second_opacity, 0.12);
  EXPECT_EQ(f.current().scale, 1);
  f.step(0.08);
  EXPECT_GT(f.current().scale, 1);
  EXPECT_LT(f.current().scale, 1.1);
  EXPECT_TRUE(f.easing());
  f.step(0.08);
  EXPECT_EQ(f.current().scale, 1.1);
  EXPECT_EQ(f.current().opacity, 1);
  EXPECT_FALSE(f.easing());
}

TEST(Feedback, GlassHoverChangesOnlyTheScaleOverTime) {
  Feedback f;
  f.set(true, false, false, false, true, Material::glass);
  EXPECT_EQ(f.current().opacity, 1) << "opacities jump";
  EXPECT_EQ(f.current().second_opacity, 1);
  f.step(0.04);
  EXPECT_NEAR(f.current().scale, 1 + 0.1 * close_button::bezier_ease(0.25, 0.23, 1, 0.32, 1),
              1e-12);
}

TEST(Feedback, IdenticalInputsDoNotRestartButPressingDoes) {
  Feedback f;
  f.set(true, false, false, false, true, Material::black);
  f.step(0.1);
  f.set(true, false, false, false, true, Material::black);
  EXPECT_EQ(f.elapsed(), 0.1);
  const double mid = f.current().scale;
  f.set(true, true, false, false, true, Material::black);
  EXPECT_EQ(f.elapsed(), 0);
  EXPECT_EQ(f.current().scale, mid) << "restarts from the current values";
  EXPECT_EQ(f.target().scale, 0.95);
  EXPECT_EQ(f.durations().scale, 0.08);
}

TEST(Feedback, ReducedMotionAndNoAnimation) {
  Feedback f;
  f.set(false, true, true, true, true, Material::black);
  EXPECT_EQ(f.target().scale, 1);
  EXPECT_EQ(f.durations().opacity, 0.08);
  EXPECT_TRUE(f.current().focused);
  Feedback g;
  g.set(true, false, false, false, false, Material::liquid);
  EXPECT_EQ(g.current().scale, 1.1) << "no durations: values jump";
  EXPECT_FALSE(g.easing());
  g.step(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(g.elapsed(), 0);
}

}  // namespace
}  // namespace pellora::island
