/*
 * Checks the outlines computed for the island: the body, the control row beneath it and the
 * polygons that trace them. Geometry::animated takes a docked edge, the expanded flag and a shape
 * holding size, openness and how far the body is attached to each edge. The first contour is the
 * body; the close button's is the third, present while the control row shows. Coordinates are
 * points in a window with a 16 point margin.
 */
#include "island/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/json_record.h"

namespace pellora::island::geometry {
namespace {

// Compares with a small tolerance, since outline points come from floating-point arithmetic.
bool has_point(const Polygon& p, double x, double y) {
  for (const auto& [px, py] : p) {
    if (std::abs(px - x) < 1e-9 && std::abs(py - y) < 1e-9)
      return true;
  }
  return false;
}

void expect_no_repeats(const Polygon& p) {
  ASSERT_FALSE(p.empty());
  for (std::size_t i = 1; i < p.size(); ++i) {
    const double dx = p[i][0] - p[i - 1][0];
    const double dy = p[i][1] - p[i - 1][1];
    // The limit is a squared distance, so neighbours must lie at least 0.0001 points apart.
    EXPECT_GE(dx * dx + dy * dy, 1e-8) << "at " << i;
  }
}

TEST(Geometry, FloatingOpenIslandHasRoundCornersAndControls) {
  const auto g = Geometry::animated(Edge::top, true, {440, 480, 1, 0, 0, 0});
  EXPECT_EQ(g.width, 472);
  // 16 + 480 + 36 for the control row + 16 = 548; without the row the window is 36 points lower.
  EXPECT_EQ(g.height, 548);
  EXPECT_EQ(g.body, (Rect{16, 16, 440, 480}));
  EXPECT_EQ(g.control_opacity, 1);
  ASSERT_EQ(g.contours.size(), 3u);
  const auto& body = g.contours[0];
  // Corners of radius 18 start and end 18 points from each corner, with no ears.
  EXPECT_TRUE(has_point(body, 16, 34));
  EXPECT_TRUE(has_point(body, 34, 16));
  EXPECT_FALSE(has_point(body, 16, 16));
  EXPECT_EQ(body.size(), 100u);
  ASSERT_TRUE(g.pager && g.close);
  // The row is 164 points wide, so the pager starts at 138 + 16 = 154. The close button follows at
  // 154 + 136 = 290, and its outline begins at its rightmost point, (318, 518).
  EXPECT_EQ(*g.pager, (Rect{(440 - 164) / 2.0 + 16, 504, 128, 28}));
  EXPECT_EQ(g.close->x, g.pager->x + 136);
  EXPECT_EQ(g.contours[2].size(), 96u);
  EXPECT_NEAR(g.contours[2][0][0], g.pager->x + 164, 1e-9);
  EXPECT_NEAR(g.contours[2][0][1], 518, 1e-9);
}

TEST(Geometry, TopDockedPillHasSquareTopEarsAndRoundBottom) {
  const auto g = Geometry::animated(Edge::top, false, {248, 32, 0, 1, 0, 0});
  EXPECT_EQ(g.control_opacity, 0);
  EXPECT_FALSE(g.pager);
  EXPECT_FALSE(g.close);
  EXPECT_EQ(g.height, 64);
  ASSERT_EQ(g.contours.size(), 1u);
  const auto& body = g.contours[0];
  // The top edge spans the whole width; the ears of size 6 curve in to x = 22.
  EXPECT_TRUE(has_point(body, 16, 16));
  EXPECT_TRUE(has_point(body, 264, 16));
  // The ears are cut from the pill's own width, so below them the sides run at 16 + 6 = 22.
  EXPECT_TRUE(has_point(body, 22, 22));
  // Bottom corners of radius 14 inside the ears.
  EXPECT_TRUE(has_point(body, 22, 48 - 14));
  EXPECT_TRUE(has_point(body, 36, 48));
  expect_no_repeats(body);
}

TEST(Geometry, ControlRowAppearsOnlyAboveSixtyFivePercent) {
  // The threshold itself still counts as closed. Just above it all three contours exist at once,
  // while the controls are almost transparent.
  const auto at = Geometry::animated(Edge::left, true, {440, 480, 0.65, 0, 1, 0});
  EXPECT_EQ(at.control_opacity, 0);
  EXPECT_EQ(at.contours.size(), 1u);
  EXPECT_EQ(at.height, 512);
  const auto above = Geometry::animated(Edge::left, true, {440, 480, 0.651, 0, 1, 0});
  EXPECT_GT(above.control_opacity, 0);
  EXPECT_LT(above.control_opacity, 0.01);
  EXPECT_EQ(above.contours.size(), 3u);
}

TEST(Geometry, DegenerateBodyHasNoRepeatedPoints) {
  // Zero widths and heights make corners fall together, and the repeated points have to be
  // dropped.
  for (Shape s : {Shape{0, 0, 0, 0, 0, 0}, Shape{0, 30, 0, 1, 0, 0}, Shape{100, 0, 1, 0, 0, 1}}) {
    const auto g = Geometry::animated(Edge::top, false, s);
    expect_no_repeats(g.contours[0]);
    const auto& c = g.contours[0];
    const double dx = c.back()[0] - c.front()[0];
    const double dy = c.back()[1] - c.front()[1];
    // The outline closes on itself, so its last and first points must differ too, unless a single
    // point is all that is left.
    EXPECT_TRUE(c.size() == 1 || dx * dx + dy * dy >= 1e-8);
  }
}

TEST(Geometry, RoundedSquaresTheNamedSide) {
  const Rect r{0, 0, 100, 40};
  // The two corners on the named side stay sharp, and a sharp corner shows up as an outline point.
  const auto left = rounded(r, Corners::square_left, 10);
  EXPECT_TRUE(has_point(left, 0, 0));
  EXPECT_TRUE(has_point(left, 0, 40));
  EXPECT_FALSE(has_point(left, 100, 0));
  const auto right = rounded(r, Corners::square_right, 10);
  EXPECT_TRUE(has_point(right, 100, 0));
  EXPECT_FALSE(has_point(right, 0, 0));
  const auto all = rounded(r, Corners::round, 10);
  EXPECT_FALSE(has_point(all, 0, 0));
  EXPECT_FALSE(has_point(all, 100, 40));
  expect_no_repeats(left);
}

TEST(Geometry, JsonKeysAndEdgeNames) {
  Geometry g;
  g.body = {16, 16, 1, 2};
  g.contours = {{{1, 2}}};
  // Whole numbers keep their ".0", and a missing pager or close button is written as null instead
  // of being left out.
  EXPECT_EQ(json::to_text(g),
            R"({"edge":"top","expanded":false,"width":0.0,"height":0.0,)"
            R"("body":{"x":16.0,"y":16.0,"width":1.0,"height":2.0},"pager":null,"close":null,)"
            R"("controlOpacity":0.0,"contours":[[[1.0,2.0]]]})");
  // The island can't dock at the bottom; the error lists the names that are accepted.
  auto bad = json::parse_as<Edge>(R"("bottom")");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("unknown variant"), std::string::npos);
  EXPECT_NE(bad.error().find("`right`"), std::string::npos);
  EXPECT_EQ(json::parse_as<Edge>(R"("left")").value(), Edge::left);
}

}  // namespace
}  // namespace pellora::island::geometry
