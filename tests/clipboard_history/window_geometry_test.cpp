#include "clipboard_history/window_geometry.h"

#include <gtest/gtest.h>

namespace pellora::clipboard_history::window {
namespace {

Area screen(double x, double y, double w, double h) {
  return {{x, y, w, h}, {x, y, w, h}};
}

TEST(WindowPlacement, OpensBelowAndRightOfTheAnchorInsideTheWorkArea) {
  const std::vector<Area> one{screen(0, 0, 1440, 900)};
  EXPECT_EQ(initial_place(one, 100, 50), (Placed{112, 62, 372, 440}));
  // Near the corner it stays flush with the work area's right and bottom edges.
  EXPECT_EQ(initial_place(one, 1400, 880), (Placed{1068, 460, 372, 440}));
  // A work area narrower than the list makes the window exactly as wide as it.
  const std::vector<Area> narrow{{{0, 0, 300, 400}, {0, 20, 300, 380}}};
  EXPECT_EQ(initial_place(narrow, 10, 10), (Placed{0, 20, 300, 380}));
}

TEST(WindowPlacement, UsesTheScreenHoldingThePointElseTheFirst) {
  const std::vector<Area> two{screen(0, 0, 1000, 800), screen(1000, 0, 1000, 800)};
  EXPECT_EQ(initial_place(two, 1500, 100).x, 1512);
  EXPECT_EQ(initial_place(two, -50, 100).x, 0);
}

TEST(WindowLayout, ExpandsRightThenLeftThenOverlays) {
  const std::vector<Area> work{screen(0, 0, 972, 900)};
  const Placed at{400, 100, 372, 440};
  const Layout left = layout(work, at, false, true);
  EXPECT_EQ(left.side, Side::left);
  EXPECT_EQ(left.rect, (Placed{112, 100, 660, 440}));
  // Collapsing from the left puts the list back where it was.
  const Layout back = layout(work, left.rect, true, false);
  EXPECT_EQ(back.side, Side::right);
  EXPECT_EQ(back.rect, (Placed{400, 100, 372, 440}));

  const Layout right = layout(work, {100, 100, 372, 440}, false, true);
  EXPECT_EQ(right.side, Side::right);
  EXPECT_EQ(right.rect.width, 660);

  const std::vector<Area> small{screen(0, 0, 500, 900)};
  const Layout over = layout(small, {64, 100, 372, 440}, false, true);
  EXPECT_EQ(over.side, Side::overlay);
  EXPECT_EQ(over.rect, (Placed{64, 100, 372, 440}));
}

}  // namespace
}  // namespace pellora::clipboard_history::window
