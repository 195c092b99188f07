/*
 * Computes where the search window opens and compares whole rectangles for given windows, anchors
 * and displays. Placement picks a display, chooses the compact or details size, derives a position
 * from the button or main window, and finally fits the result into the work area with a margin of
 * 20. Invalid anchors give an error instead of a rectangle.
 */
#include "search_window/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pellora::search_window {
namespace {

// The frame stays at 1440 by 900 while the work area varies, so a case can shrink the usable space
// alone.
island::placement::Displays one_display(island::geometry::Rect work) {
  island::placement::Display d;
  d.frame = {0, 0, 1440, 900};
  d.work = work;
  return {d};
}

TEST(SearchPlacement, FollowsTheAnchorWithinTheWorkArea) {
  struct Case {
    const char* name;
    PlaceInput in;
    island::geometry::Rect work;
    native::Rect expected;
  };
  // Relative to the window's corner. With the window at 0,0 the button's right edge is 1000 and
  // its bottom 68; the result ends 18 further right and overlaps by 8, hence x = 1000 + 18 - 500 =
  // 518 and y = 68 - 8 = 60. With the window at 700 the top is 740, and 740 + 8 - 380 = 368.
  const Anchor button{960, 40, 40, 28};
  // The first flag selects 900 by 500 over 500 by 380; the second asks for a new position, without
  // which the window's corner is kept. In the low work area the height shrinks to 400 - 2 * 20 =
  // 360.
  const Case cases[] = {
      // Above the button it would begin at -332, so it opens below it.
      {"below the button",
       {{0, 0, 280, 48}, false, true, button},
       {0, 25, 1440, 875},
       {518, 60, 500, 380}},
      // Low on the screen there is room above.
      {"above the button",
       {{0, 700, 280, 48}, false, true, button},
       {0, 25, 1440, 875},
       {518, 368, 500, 380}},
      {"details size",
       {{0, 0, 280, 48}, true, true, button},
       {0, 25, 1440, 875},
       {118, 60, 900, 500}},
      {"centred under the main window",
       {{100, 10, 800, 500}, false, true, std::nullopt},
       {0, 25, 1440, 875},
       {250, 66, 500, 380}},
      {"stays where it is",
       {{300, 200, 500, 380}, true, false, std::nullopt},
       {0, 25, 1440, 875},
       {300, 200, 900, 500}},
      {"low work area",
       {{0, 0, 280, 48}, true, false, std::nullopt},
       {0, 0, 1440, 400},
       {20, 20, 900, 360}},
      // No valid range at all: pinned to the lower bound instead of an undefined clamp.
      {"tiny work area",
       {{500, 500, 500, 380}, false, false, std::nullopt},
       {10, 10, 30, 30},
       {30, 30, 1, 1}},
  };
  for (const Case& c : cases) {
    auto rect = place(c.in, one_display(c.work));
    ASSERT_TRUE(rect) << c.name << ": " << rect.error();
    EXPECT_EQ(*rect, c.expected) << c.name;
  }
}

TEST(SearchPlacement, RefusesABrokenAnchor) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Every ordering comparison with NaN is false, so a simple range check could let it through. The
  // others are an empty width, a negative height and a distance far beyond any screen.
  for (Anchor a : {Anchor{nan, 0, 10, 10}, Anchor{0, 0, 0, 10}, Anchor{0, 0, 10, -1},
                   Anchor{1'000'000, 0, 10, 10}}) {
    auto rect = place({{0, 0, 280, 48}, false, true, a}, one_display({0, 0, 1440, 900}));
    ASSERT_FALSE(rect);
    EXPECT_EQ(rect.error(), "无效搜索入口位置");
  }
}

TEST(SearchPlacement, PicksTheDisplayUnderTheReferencePoint) {
  auto list = one_display({0, 0, 1440, 900});
  island::placement::Display right;
  right.frame = {1440, 0, 1000, 800};
  right.work = {1440, 0, 1000, 800};
  list.push_back(right);
  // Stays at 1500, 100. Fitted into the first display it would have been pulled back to x = 920.
  auto rect = place({{1500, 100, 500, 380}, false, false, std::nullopt}, list);
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (native::Rect{1500, 100, 500, 380}));
  // Off every display: the primary one.
  rect = place({{5000, 5000, 500, 380}, false, false, std::nullopt}, list);
  ASSERT_TRUE(rect);
  // The far corner is clamped to the margin: 1440 - 20 - 500 = 920 and 900 - 20 - 380 = 500.
  EXPECT_EQ(*rect, (native::Rect{920, 500, 500, 380}));
}

}  // namespace
}  // namespace pellora::search_window
