/*
 * Drives the island's controller through scripted pointer gestures and checks whether each leaves
 * it docked, floating, resized or restored. A test builds a controller, presses through
 * start_gesture and feeds points to gesture_frame: held points move the island, a released one
 * ends the gesture and a missing one cancels it. Outcomes are read from the springs, where value()
 * is the present position and target() the one being approached; jump_to_targets settles a pending
 * animation before the next step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "builders.h"
#include "island/action.h"

namespace pellora::island::test {
namespace {

using motion::jump_to_targets;
using motion::Pointer;

// Presses at `from`, then plays the pointer path frame by frame; the last point releases.
void drag(Controller& c, const std::string& kind, Pointer from, std::vector<Pointer> path) {
  // A fatal assertion returns from drag only, so after a refused start the calling test still runs
  // its own checks.
  ASSERT_TRUE(c.start_gesture(kind, from));
  for (const auto& p : path)
    c.gesture_frame(p);
}

// The springs are settled so that a drag starts from the tab's resting place and not from a
// position on the way there.
Controller left_tab() {
  Controller c = started({primary()});
  c.side_y = 300;
  c.target(false, Edge::left);
  jump_to_targets(c.springs);
  return c;
}

TEST(Gesture, StartIsCheckedAndAReleasedButtonDoesNothing) {
  Controller c = started({primary()});
  EXPECT_EQ(c.start_gesture("spin", held(0, 0)).error(), "Unknown gesture");
  EXPECT_EQ(c.start_gesture("se", held(0, 0)).error(), "Gesture unavailable")
      << "a docked island cannot be resized";
  EXPECT_EQ(c.start_gesture("move", std::nullopt).error(), "Cannot read pointer");
  // A button that is already up is no error, unlike an unreadable pointer: the start succeeds and
  // leaves no gesture behind.
  EXPECT_TRUE(c.start_gesture("move", up(0, 0)));
  EXPECT_FALSE(c.gesture);
  ASSERT_TRUE(c.start_gesture("move", held(700, 10)));
  EXPECT_TRUE(c.active());
  EXPECT_EQ(c.start_gesture("move", held(700, 10)).error(), "Gesture unavailable");
}

TEST(Gesture, ClickOnThePillOpensItButNotOnTheOpenPanel) {
  Controller c = started({primary()});
  // The pointer ends 4 points right of and 3 below the press, which still counts as a click.
  drag(c, "move", held(720, 10), {held(723, 12), up(724, 13)});
  EXPECT_FALSE(c.gesture);
  EXPECT_TRUE(c.expanded);
  EXPECT_FALSE(c.floating);
  jump_to_targets(c.springs);
  const auto id = c.transition_id;
  drag(c, "move", held(720, 100), {up(721, 100)});
  EXPECT_TRUE(c.expanded);
  EXPECT_EQ(c.transition_id, id + 1) << "only the gesture start counts";
}

TEST(Gesture, PillDetachesFloatsAndSnapsBackToTheTop) {
  Controller c = started({primary()});
  const double x0 = value(c, Spring::x);
  drag(c, "move", held(720, 10), {held(720, 40), held(720, 70)});
  EXPECT_TRUE(c.floating);
  EXPECT_TRUE(c.expanded);
  EXPECT_EQ(value(c, Spring::x), x0);
  // The pointer went from 10 to 70, so the pill's y goes from 0 to 60, with no spring lag while
  // held.
  EXPECT_EQ(value(c, Spring::y), 60) << "follows the pointer exactly";
  c.gesture_frame(up(720, 70));
  EXPECT_TRUE(c.floating) << "dropped away from an edge it stays floating";
  EXPECT_FALSE(c.snap_edge);

  drag(c, "move", held(720, 70), {held(720, 30), held(720, 10), held(720, 12), up(720, 10)});
  EXPECT_FALSE(c.floating);
  EXPECT_FALSE(c.expanded);
  EXPECT_EQ(c.edge, Edge::top);
  EXPECT_FALSE(c.snap_edge);
}

TEST(Gesture, ComingBackToTheStartIsNeverAClick) {
  Controller c = started({primary()});
  // The net movement is zero, but the pointer was 20 points away in between, so a click can't be
  // judged from the release point alone.
  drag(c, "move", held(720, 10), {held(720, 30), up(720, 10)});
  EXPECT_EQ(c.edge, Edge::top);
  EXPECT_FALSE(c.expanded) << "snapped back to the top, collapsed, not opened by a click";
}

TEST(Gesture, SideTabSlidesAlongItsEdgeAndRemembersTheDock) {
  Controller c = left_tab();
  // The release asks for 300 + (5000 - 320) = 4980, far below the display, and the clamp brings it
  // to 804.
  drag(c, "move", held(10, 320), {held(10, 420), up(20, 5000)});
  EXPECT_FALSE(c.floating);
  EXPECT_EQ(c.side_y, 900 - 80 - 16) << "clamped to the work area";
  EXPECT_EQ(value(c, Spring::y), c.side_y);
  ASSERT_TRUE(c.dock);
  EXPECT_EQ(c.dock->side_y, c.side_y);
  EXPECT_EQ(c.dock->edge, storage::Edge::left);
}

TEST(Gesture, PullingATabAwayFromItsEdgeDetachesIt) {
  Controller c = left_tab();
  // 24 points inwards, with no movement along the edge, are enough to detach.
  drag(c, "move", held(10, 320), {held(34, 320)});
  EXPECT_TRUE(c.floating);
  EXPECT_TRUE(c.expanded);

  Controller r = started({primary()});
  r.side_y = 300;
  r.target(false, Edge::right);
  jump_to_targets(r.springs);
  drag(r, "move", held(1430, 320), {held(1440, 360)});
  EXPECT_FALSE(r.floating) << "a push towards the screen edge still slides";
}

TEST(Gesture, SnapCandidateHasHysteresis) {
  Controller c = started({primary()});
  drag(c, "move", held(720, 10), {held(720, 300)});
  struct Step {
    double x;
    std::optional<Edge> edge;
  };
  // The order matters, as each step starts from the candidate the one before left. At x 20 the
  // left edge is taken, 35 keeps it and 41 drops it; on the right, 1420 takes the edge and 1400,
  // 40 points away, still keeps it.
  for (auto [x, edge] : {Step{20, Edge::left}, Step{35, Edge::left}, Step{41, std::nullopt},
                         Step{1420, Edge::right}, Step{1400, Edge::right}}) {
    c.gesture_frame(held(x, 300));
    EXPECT_EQ(c.snap_edge, edge) << x;
  }
  // Neither a NaN coordinate nor a point outside the rectangle yields an edge.
  EXPECT_EQ(placement::snap_edge({0, 0, 100, 100}, std::nullopt, 50, std::nan("")), std::nullopt);
  EXPECT_EQ(placement::snap_edge({0, 0, 100, 100}, Edge::top, 50, 101), std::nullopt);
  // The loop left the right edge as candidate, so the pointer goes back to the left before the
  // release.
  c.gesture_frame(held(20, 300));
  c.gesture_frame(up(20, 300));
  EXPECT_EQ(c.edge, Edge::left);
  EXPECT_FALSE(c.expanded);
  EXPECT_EQ(target(c, Spring::y), 260) << "a tab lands 40 points above the pointer";
}

TEST(Gesture, ReleasedPanelIsBroughtBackIntoTheWorkArea) {
  Controller c = started({primary()});
  drag(c, "move", held(720, 10), {held(720, 100), held(-300, 850), up(-300, 850)});
  EXPECT_TRUE(c.floating);
  EXPECT_EQ(target(c, Spring::x), 16);
  // With the panel 480 high, the lowest y allowed is 368.
  EXPECT_EQ(target(c, Spring::y), 900 - 480 - 52);
}

TEST(Gesture, ResizeFromTheCornerKeepsTheOppositeEdges) {
  Controller c = started({primary()});
  c.floating = true;
  // Set before target(), which turns it into the width the springs settle at.
  c.expanded_width = 400;
  c.springs[Spring::x] = {800, 0, 800};
  c.springs[Spring::y] = {100, 0, 100};
  c.target(true, std::nullopt);
  jump_to_targets(c.springs);
  const double right = 800 + 400;
  // The corner moves 200 left and 40 down: width 400 + 200 = 600, height 480 + 40 = 520, and x
  // drops to 600 so that the right side stays at 1200.
  drag(c, "sw", held(800, 580), {held(600, 620)});
  EXPECT_EQ(value(c, Spring::width), 600);
  EXPECT_EQ(value(c, Spring::x) + value(c, Spring::width), right);
  EXPECT_EQ(value(c, Spring::height), 520);
  EXPECT_EQ(c.expanded_width, 600);
  c.gesture_frame(held(500, 620));
  EXPECT_EQ(value(c, Spring::width), 640) << "capped";
  // The releasing point still resizes. Measured from the press, it asks for a width of 400 - 350 =
  // 50 and a height of 480 - 480 = 0, so both minimums apply.
  c.gesture_frame(up(1150, 100));
  EXPECT_EQ(value(c, Spring::width), 320) << "never below 320";
  EXPECT_EQ(value(c, Spring::height), 280);
  EXPECT_FALSE(c.gesture);
}

TEST(Gesture, CancelAfterADetachRestoresEverythingExactly) {
  Controller c = started({primary()});
  // A velocity other than zero shows that cancelling brings back the springs' motion as well as
  // their positions.
  c.springs[Spring::openness].velocity = 0.25;
  const auto before = c;
  drag(c, "move", held(720, 10), {held(720, 200)});
  ASSERT_TRUE(c.floating);
  c.cancel_gesture();
  EXPECT_EQ(c.springs, before.springs);
  EXPECT_FALSE(c.floating);
  EXPECT_FALSE(c.expanded);
  EXPECT_EQ(c.edge, Edge::top);
  EXPECT_FALSE(c.gesture);
}

TEST(Gesture, LostPointerCancels) {
  Controller c = started({primary()});
  const auto before = c.springs;
  drag(c, "move", held(720, 10), {held(720, 200)});
  c.gesture_frame(std::nullopt);
  EXPECT_FALSE(c.gesture);
  EXPECT_EQ(c.springs, before);
}

TEST(Gesture, CrossingOntoAnotherDisplaySelectsIt) {
  Controller c = started({primary(), display("Side #00000002", 1440, 0, 1000, 800)});
  // The second display begins at 1440, so x 1500 is 60 points inside it and too far to snap, while
  // 1460 below is only 20.
  drag(c, "move", held(720, 10), {held(720, 300), held(1500, 300)});
  EXPECT_EQ(c.selected, 1u);
  EXPECT_EQ(c.snap_edge, std::nullopt);
  c.gesture_frame(held(1460, 300));
  EXPECT_EQ(c.snap_edge, Edge::left) << "snapping refers to the new display";
}

TEST(Gesture, ToggleDropsAGestureWithoutRestoringIt) {
  Controller c = started({primary()});
  drag(c, "move", held(720, 10), {held(720, 200)});
  motion::Action toggle{motion::action::Toggle{}};
  ASSERT_TRUE(motion::apply_action(c, toggle, {}));
  EXPECT_FALSE(c.gesture);
  // The drag had opened the island, so the toggle closes it. Had the gesture been restored first,
  // the toggle would have found a closed pill and opened it.
  EXPECT_FALSE(c.expanded);
}

}  // namespace
}  // namespace pellora::island::test
