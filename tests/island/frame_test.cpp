#include "island/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/json_record.h"
#include "builders.h"
#include "island/action.h"
#include "island/startup.h"

namespace pellora::island::test {
namespace {

using motion::Material;
using motion::Preferences;

// The desktop side of a frame, recorded; the material drawn is whatever it is told to answer.
class RecordingSurface : public motion::Surface {
 public:
  // Kept apart from the frames, because a hidden island still syncs its backdrop while drawing no
  // frame.
  void sync_backdrop(Material kind, bool light) override { backdrops.push_back({kind, light}); }
  Result<Material> apply_motion(const motion::MotionFrame& f) override {
    // Recorded before the failure check, so the list counts attempts, including refused ones. An
    // empty list proves the surface was never asked.
    frames.push_back(f.frame);
    if (failure)
      return fail(*failure);
    return draws ? *draws : f.kind;
  }
  std::optional<motion::Pointer> pointer() override { return pointer_at; }
  // Moves on by a quarter millisecond per call, so measured times are above zero and the same in
  // each run.
  double now_ms() override { return clock_ms += 0.25; }

  std::vector<std::pair<Material, bool>> backdrops;
  std::vector<motion::PixelFrame> frames;
  std::optional<Material> draws;  // what the planes deliver; the requested kind when unset
  std::optional<std::string> failure;
  std::optional<motion::Pointer> pointer_at;
  double clock_ms = 0;
};

// Totals of one clock run; focused stays true once a frame has asked for focus.
struct ClockRun {
  int frames = 0;
  int published = 0;
  bool focused = false;
};

// Drives the clock at 60 Hz of simulated time until it stops by itself.
ClockRun run_clock(Controller& c, RecordingSurface& s, double& now) {
  // The time is taken by reference, so the caller can go on from the moment the clock stopped.
  ClockRun run;
  // Ends a clock that never comes to rest after 1000 frames, nearly 17 simulated seconds. The
  // caller then sees clock_running still set.
  while (run.frames < 1000) {
    now += 1.0 / 60;
    auto f = motion::tick(c, c.clock_epoch, now, {}, s);
    EXPECT_TRUE(f) << f.error();
    ++run.frames;
    // Adds one for a frame that carries a layout and nothing otherwise.
    run.published += f->presentation.layout.has_value();
    run.focused = run.focused || f->focus_main;
    if (!f->keep_running)
      break;
  }
  return run;
}

TEST(Frame, OpeningRunsTheClockAndStopsItAtRestWithAFinalLayout) {
  Controller c = started({primary()});
  RecordingSurface s;
  double now = 100;
  ASSERT_TRUE(motion::apply_action(c, {motion::action::Toggle{}}, {}));
  ASSERT_TRUE(motion::present(c, true, {}, s));
  ASSERT_TRUE(motion::start_clock(c, now));
  EXPECT_FALSE(motion::start_clock(c, now)) << "one clock at a time";
  const ClockRun run = run_clock(c, s, now);
  EXPECT_GT(run.frames, 10);
  EXPECT_EQ(run.published, run.frames) << "the last frame is published: it was active before";
  EXPECT_FALSE(c.clock_running);
  EXPECT_EQ(c.springs[Spring::openness].value, 1);

  // At rest: a stale or stopped clock touches nothing and nothing is published.
  const auto generation = c.material_generation;
  // The epoch passed is the controller's own, so it is the stopped clock that turns this tick
  // away.
  auto late = motion::tick(c, c.clock_epoch, now + 1, {}, s);
  ASSERT_TRUE(late);
  EXPECT_FALSE(late->keep_running);
  EXPECT_FALSE(late->presentation.layout);
  auto quiet = motion::present(c, false, {}, s);
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->layout);
  // Presenting an unchanged island must not raise the generation either.
  EXPECT_EQ(c.material_generation, generation);
}

TEST(Frame, StaleEpochIsIgnored) {
  Controller c = started({primary()});
  RecordingSurface s;
  c.target(true, std::nullopt);
  ASSERT_TRUE(motion::start_clock(c, 0));
  // Saved before the next call, which ends this clock run.
  const auto old = c.clock_epoch;
  // The flag means hidden, so this call leaves the island shown and still ends the run. A tick
  // with the saved epoch then neither steps nor draws.
  motion::set_visibility(c, false);
  auto f = motion::tick(c, old, 1, {}, s);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->keep_running);
  EXPECT_TRUE(s.frames.empty());
}

TEST(Frame, FailedFrameStopsTheClockAndKeepsTheSteppedState) {
  Controller c = started({primary()});
  RecordingSurface s;
  c.target(true, std::nullopt);
  ASSERT_TRUE(motion::start_clock(c, 0));
  // Makes apply_motion refuse the frame; the text has to come out of tick unchanged.
  s.failure = "无法放置窗口";
  auto f = motion::tick(c, c.clock_epoch, 0.016, {}, s);
  ASSERT_FALSE(f);
  EXPECT_EQ(f.error(), "无法放置窗口");
  EXPECT_FALSE(c.clock_running);
  // The springs were stepped before the surface was asked and are not rolled back, while
  // applied_frame stays empty because no frame got through.
  EXPECT_GT(c.springs[Spring::openness].value, 0);
  EXPECT_FALSE(c.applied_frame);
}

TEST(Frame, ClickOnThePillFocusesTheEditorOnTheFrameThatOpensIt) {
  Controller c = started({primary()});
  RecordingSurface s;
  // Inside the pill, which spans x 596 to 844 and y 0 to 32.
  s.pointer_at = held(720, 10);
  ASSERT_TRUE(motion::apply_action(c, {motion::action::StartGesture{"move"}},
                                   {false, false, motion::Theme::dark, s.pointer_at}));
  ASSERT_TRUE(motion::start_clock(c, 0));
  double now = 0;
  now += 1.0 / 60;
  auto held_frame = motion::tick(c, c.clock_epoch, now, {}, s);
  ASSERT_TRUE(held_frame && held_frame->keep_running);
  EXPECT_FALSE(held_frame->focus_main);
  // Released one point from where it was pressed, which still counts as a click and not a drag.
  // Focus is asked for on this frame, not while the button is held.
  s.pointer_at = up(721, 10);
  now += 1.0 / 60;
  auto release = motion::tick(c, c.clock_epoch, now, {}, s);
  ASSERT_TRUE(release);
  EXPECT_TRUE(release->focus_main);
  EXPECT_TRUE(c.expanded);
}

// Pixel frames are in physical pixels of the desktop, while presented geometry is in points
// relative to the window. The window reserves 16 points beside the body, except against the docked
// edge.
TEST(Frame, PixelFrameMarginsFollowTheDock) {
  Controller c = started({primary()});
  c.target(false, Edge::left);
  motion::jump_to_targets(c.springs);
  auto f = motion::pixel_frame(c);
  EXPECT_EQ(f.left, 0) << "no margin against the left edge";
  EXPECT_EQ(f.top, static_cast<int>(std::round(value(c, Spring::y))) - 16);
  // The window already has the size of the open panel, although the tab in it is only 32 by 80.
  // Opening can then animate inside the window.
  EXPECT_EQ(f.right, 440 + 16);
  EXPECT_EQ(f.bottom - f.top, 16 + 480 + 36 + 1);

  c.floating = true;
  c.springs[Spring::x] = {100, 0, 100};
  c.springs[Spring::y] = {200, 0, 200};
  c.target(true, std::nullopt);
  motion::jump_to_targets(c.springs);
  f = motion::pixel_frame(c);
  // Left and top are 100 - 16 = 84 and 200 - 16 = 184; right and bottom come to 556 and 717. The
  // body therefore starts at (16, 16), and the width is 556 - 84 = 472.
  EXPECT_EQ(f, (motion::PixelFrame{84, 184, 100 + 440 + 16, 200 + 480 + 36 + 1}));
  const auto g = motion::presented_geometry(c, f);
  EXPECT_EQ(g.body, (Rect{16, 16, 440, 480}));
  EXPECT_EQ(g.width, 472);

  // At scale 2 the left side is 1000 - 32 = 968 pixels, or 484 points. The pill at desktop x 596
  // lands at 596 - 484 = 112 in a window 472 points wide, which leaves 112 points on its other
  // side too.
  Controller top = started({display("Retina", 0, 0, 1440, 900, 25, 2)});
  f = motion::pixel_frame(top);
  EXPECT_EQ(f.left, 2 * (1440 - 440) / 2 - 32) << "the window centres the widest shape";
  EXPECT_EQ(f.top, 0);
  EXPECT_EQ(f.right - f.left, 2 * 440 + 64);
  const auto pill = motion::presented_geometry(top, f);
  EXPECT_EQ(pill.body.x, (1440 - 248) / 2.0 - f.left / 2.0);
  EXPECT_EQ(pill.body.y, 0);
}

// While hidden, the backdrop is still synced once, but no frame reaches the surface, no layout is
// published and the clock refuses to start.
TEST(Frame, HiddenIslandOnlyPublishesEdgesAndBackdrop) {
  Controller c = started({primary()});
  RecordingSurface s;
  motion::set_visibility(c, true);
  auto p = motion::present(c, true, {}, s);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->layout);
  EXPECT_FALSE(p->link_edge);
  EXPECT_EQ(p->outside_marker, 0u);
  EXPECT_TRUE(s.frames.empty());
  EXPECT_EQ(s.backdrops.size(), 1u);
  EXPECT_FALSE(motion::start_clock(c, 0));
}

// A collapsed island offers an edge for the link prompt, and an open docked one offers an outside
// marker. The marker is the transition id plus one, which leaves 0 free to mean none.
TEST(Frame, LinkEdgeAndOutsideMarker) {
  Controller c = started({primary()});
  EXPECT_EQ(motion::link_prompt_edge(c), Edge::top);
  EXPECT_EQ(motion::outside_marker(c), 0u);
  c.target(true, std::nullopt);
  EXPECT_EQ(motion::link_prompt_edge(c), std::nullopt);
  EXPECT_EQ(motion::outside_marker(c), c.transition_id + 1);
  c.floating = true;
  EXPECT_EQ(motion::outside_marker(c), 0u);
}

TEST(Frame, MaterialFallbacksAreReportedOnce) {
  Controller c = started({primary()});
  RecordingSurface s;
  // Default preferences don't allow liquid, so glass is chosen before the surface is asked, and
  // the surface draws what it is given.
  c.requested_material = Material::liquid;
  auto first = motion::present(c, false, {}, s);
  ASSERT_TRUE(first && first->layout);
  EXPECT_EQ(c.material, Material::glass);
  EXPECT_EQ(first->layout->motion->fallback, "此系统不支持液态玻璃，已使用毛玻璃");
  auto again = motion::present(c, false, {}, s);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->layout) << "nothing changed, nothing published";
  EXPECT_FALSE(motion::compare_layouts(first->layout, *first->layout).material_status);

  // The request is the same, but the surface now answers with black. The material and the fallback
  // text change, so a layout is published again.
  s.draws = Material::black;  // no material view here
  auto solid = motion::present(c, false, {}, s);
  ASSERT_TRUE(solid && solid->layout);
  EXPECT_EQ(c.material_fallback, "系统材质不可用，已使用纯色背景");
  EXPECT_TRUE(motion::compare_layouts(first->layout, *solid->layout).material_status);
}

// Bit 1 stands for reduced transparency and bit 8 for increased contrast. With both set (9), the
// contrast message wins.
TEST(Frame, AccessibilityForcesASolidBackground) {
  struct Case {
    int bits;
    const char* text;
  };
  for (auto [bits, text] : {Case{1, "系统已开启减少透明度，已使用纯色背景"},
                            Case{8, "系统已开启增强对比度，已使用纯色背景"},
                            Case{9, "系统已开启增强对比度，已使用纯色背景"}}) {
    const auto choice = motion::choose_material(Material::glass, Preferences::from_bits(bits));
    EXPECT_EQ(choice.kind, Material::black);
    EXPECT_EQ(choice.accessibility, text);
  }
  // Black was asked for anyway, so nothing is overridden and there is nothing to report.
  EXPECT_EQ(motion::choose_material(Material::black, Preferences::from_bits(9)).accessibility,
            std::nullopt);
  // Bit 4 is what lets liquid through unchanged.
  EXPECT_EQ(motion::choose_material(Material::liquid, Preferences::from_bits(4)).kind,
            Material::liquid);
}

TEST(Frame, CollapseIsDetectedAgainstTheStoredLayout) {
  Controller c = started({primary()});
  RecordingSurface s;
  c.target(true, std::nullopt);
  auto open = motion::present(c, true, {}, s);
  // No clock runs between the two presents, so a collapse shows in the layout at once, before the
  // springs arrive.
  c.target(false, std::nullopt);
  auto shut = motion::present(c, true, {}, s);
  ASSERT_TRUE(open && shut);
  EXPECT_TRUE(motion::compare_layouts(open->layout, *shut->layout).collapsed);
  EXPECT_FALSE(motion::compare_layouts(shut->layout, *shut->layout).collapsed);
  // With no stored layout to compare against, the first one counts as a change of both material
  // status and expansion.
  EXPECT_TRUE(motion::compare_layouts(std::nullopt, *shut->layout).material_status);
  // Opening and closing both count as a change of expansion; a frame that keeps it doesn't.
  EXPECT_TRUE(motion::compare_layouts(shut->layout, *open->layout).expansion);
  EXPECT_TRUE(motion::compare_layouts(open->layout, *shut->layout).expansion);
  EXPECT_FALSE(motion::compare_layouts(open->layout, *open->layout).expansion);
  EXPECT_TRUE(motion::compare_layouts(std::nullopt, *open->layout).expansion);
}

TEST(Frame, LayoutJsonKeysInOrder) {
  Controller c = started({primary()});
  RecordingSurface s;
  auto p = motion::present(c, true, {}, s);
  ASSERT_TRUE(p && p->layout);
  const std::string text = json::to_text(*p->layout);
  std::size_t at = 0;
  for (const char* key : {"\"hwnd\":0", "\"geometry\"", "\"scale\"", "\"x\"", "\"y\"",
                          "\"monitor\":0", "\"monitors\":[\"Built-in #0000abcd · 100%\"]",
                          "\"generation\":1", "\"motion\"", "\"transitionId\"", "\"frame\":1",
                          "\"snapEdge\":null", "\"nativeClose\":false", "\"theme\":\"dark\"",
                          "\"resized\":true", "\"memory\":{\"monitor\":\"Built-in #0000abcd\""}) {
    // Each search begins at the previous match, so a key that comes too early isn't found. This
    // also makes "x" and "y" the ones after "scale", not those inside the geometry.
    const auto found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " in " << text;
    at = found;
  }
}

TEST(Appearance, OpacityIsCheckedBeforeAnythingChanges) {
  Controller c = started({primary()});
  motion::Appearance a;
  // The limits 0.82 and 1 are themselves allowed. NaN must be refused too, although it is neither
  // below nor above a limit.
  for (double bad : {0.81, std::nan(""), 1.01}) {
    a.opacity = bad;
    a.material = "glass";
    EXPECT_EQ(motion::apply_appearance(c, a, true, motion::Theme::dark).error(),
              "背景覆盖度必须在 82% 至 100% 之间");
    // The rejected settings also asked for glass, so the old material shows that nothing was
    // applied before the check.
    EXPECT_EQ(c.requested_material, Material::black);
  }
  for (double good : {0.82, 1.0}) {
    a.opacity = good;
    // True means something changed: first the opacity and the material, then the opacity alone.
    EXPECT_TRUE(motion::apply_appearance(c, a, false, motion::Theme::dark).value());
    EXPECT_EQ(c.opacity, good);
  }
  EXPECT_FALSE(motion::apply_appearance(c, a, false, motion::Theme::dark).value())
      << "the same values change nothing";
  EXPECT_EQ(c.theme, motion::Theme::dark) << "glass is dark";
}

TEST(Appearance, CompactSizesRetargetACollapsedIsland) {
  Controller c = started({primary()});
  motion::Appearance a;
  a.compact_width = 300;
  a.compact_height = 40;
  // Without this the springs would only get new targets, and the values checked below would still
  // be the old ones.
  a.animations = false;
  ASSERT_TRUE(motion::apply_appearance(c, a, false, motion::Theme::light));
  EXPECT_EQ(value(c, Spring::width), 300) << "without animation the change is immediate";
  EXPECT_EQ(value(c, Spring::height), 40);
  // The system setting takes its theme from the last argument.
  a.theme = motion::ThemeSetting::system;
  ASSERT_TRUE(motion::apply_appearance(c, a, false, motion::Theme::light));
  EXPECT_EQ(c.theme, motion::Theme::light);
}

TEST(Displays, RefreshStopsTheClockOnlyWhenTheListChanges) {
  Controller c = started({primary()});
  c.target(true, std::nullopt);
  ASSERT_TRUE(motion::start_clock(c, 0));
  const auto epoch = c.clock_epoch;
  // False says the list is the same, but the new preferences are still taken over: bit 2 switches
  // reduced motion on while the clock keeps running.
  EXPECT_FALSE(
      motion::refresh_displays(c, {primary()}, Preferences::from_bits(2), motion::Theme::dark));
  EXPECT_TRUE(c.clock_running);
  EXPECT_TRUE(c.tuning.reduced_motion);
  EXPECT_TRUE(motion::refresh_displays(c, {primary(), display("B", 1440, 0, 800, 600)},
                                       Preferences{}, motion::Theme::dark));
  EXPECT_FALSE(c.clock_running);
  // The raised epoch makes ticks already on their way for the old list stale.
  EXPECT_EQ(c.clock_epoch, epoch + 1);
}

}  // namespace
}  // namespace pellora::island::test
