/*
 * Checks the geometry of the preview: one box around all displays, with the display of the main
 * window listed first, and the limits on regions and material rectangles. The layout is compared
 * as JSON text, which fixes the order and number format as well as the values.
 */
#include "preview/layout.h"

#include <gtest/gtest.h>

namespace pellora::preview {
namespace {

// The work area loses 25 units at the top: a display 900 high at y 0 gets a work area from 25 with
// height 875.
island::placement::Display display(double x, double y, double w, double h) {
  island::placement::Display d;
  d.frame = {x, y, w, h};
  d.work = {x, y + 25, w, h - 25};
  return d;
}

TEST(PreviewLayout, BoxAroundEveryDisplayWithTheMainWindowsFirst) {
  // The window at x 1600 lies on the second display, so that one comes first. The box is 1440 +
  // 1920 = 3360 wide and as high as the taller display, 1080.
  const auto side_by_side = prepare_layout({display(0, 0, 1440, 900), display(1440, 0, 1920, 1080)},
                                           native::Rect{1600, 100, 400, 300});
  EXPECT_EQ(json::to_text(side_by_side.displays),
            R"([{"bounds":[1440.0,0.0,1920.0,1080.0],"work":[1440.0,25.0,1920.0,1055.0]},)"
            R"({"bounds":[0.0,0.0,1440.0,900.0],"work":[0.0,25.0,1440.0,875.0]}])");
  EXPECT_EQ(side_by_side.width, 3360);
  EXPECT_EQ(side_by_side.height, 1080);
  const auto left =
      prepare_layout({display(0, 0, 1440, 900), display(-1920, 0, 1920, 1080)}, std::nullopt);
  // The box starts at x -1920, and bounds are given relative to that origin, so the left display
  // moves to 0. With no window given, the input order stays.
  EXPECT_EQ(json::to_text(left.origin), "[-1920,0]");
  EXPECT_EQ(json::to_text(left.displays[1].bounds), "[0.0,0.0,1920.0,1080.0]");
}

TEST(PreviewLayout, RegionsWithinTheDisplays) {
  const island::placement::Displays two{display(0, 0, 1440, 900), display(1440, 0, 1920, 1080)};
  EXPECT_TRUE(check_region(two, {1300, 100, 400, 300}));  // straddles both
  // 3000 + 360 ends exactly at the right edge, 3360, which still counts as inside; a width of 361
  // does not.
  EXPECT_TRUE(check_region(two, {3000, 0, 360, 1080}));
  EXPECT_EQ(check_region(two, {3000, 0, 361, 1080}).error(), "无效的预览区域");
  EXPECT_EQ(check_region(two, {10, 10, 0, 10}).error(), "无效的预览区域");
}

TEST(PreviewLayout, MaterialLimits) {
  EXPECT_TRUE(check_material({0, 0, 700, 24}, 1));
  // The rows depart from the accepted rectangle in turn: a scale of 0.4 or 8, a width of 5000 at
  // scale 2, a height of 0, and an x of 200,000.
  for (auto [rect, dpi] :
       std::vector<std::pair<std::array<double, 4>, double>>{{{0, 0, 700, 24}, 0.4},
                                                             {{0, 0, 5000, 24}, 2},
                                                             {{0, 0, 700, 24}, 8},
                                                             {{0, 0, 700, 0}, 1},
                                                             {{200'000, 0, 700, 24}, 1}}) {
    EXPECT_EQ(check_material(rect, dpi).error(), "材质区域超出限制") << rect[2] << " @ " << dpi;
  }
}

}  // namespace
}  // namespace pellora::preview
