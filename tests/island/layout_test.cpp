/*
 * Checks the JSON form of a layout: the order of its keys, the optional motion part and the
 * refusal of incomplete input. Round trips compare the text written before and after parsing.
 */
#include "island/layout.h"

#include <gtest/gtest.h>

#include "base/json_record.h"

namespace pellora::island::motion {
namespace {

Layout sample() {
  Layout layout;
  layout.geometry = geometry::Geometry::animated(geometry::Edge::top, false, {248, 32, 0, 1, 0, 0});
  layout.scale = 2;
  layout.x = 1200;
  layout.y = -4;
  layout.monitors = {"Built-in"};
  layout.generation = 7;
  return layout;
}

TEST(LayoutJson, PrototypeLayoutLeavesMotionOut) {
  const std::string text = json::to_text(sample());
  EXPECT_EQ(text.find("\"motion\""), std::string::npos) << text;
  // The searched text is 15 characters long, so this position means that generation is the last
  // key and nothing follows the closing brace.
  EXPECT_EQ(text.rfind("\"generation\":7}"), text.size() - 15) << text;
  auto back = json::parse_as<Layout>(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_FALSE(back->motion);
  EXPECT_EQ(back->y, -4);
  EXPECT_EQ(json::to_text(*back), text);
}

TEST(LayoutJson, MotionIsTheLastKeyAndRoundTrips) {
  Layout layout = sample();
  layout.motion = Info{};
  layout.motion->transition_id = 3;
  layout.motion->snap_edge = geometry::Edge::left;
  const std::string text = json::to_text(layout);
  EXPECT_NE(text.find(",\"motion\":{\"transitionId\":3,"), std::string::npos) << text;
  // A missing key would give npos, the largest position, and pass here too; the check above rules
  // that out.
  EXPECT_LT(text.find("\"generation\""), text.find("\"motion\""));
  auto back = json::parse_as<Layout>(text);
  ASSERT_TRUE(back) << back.error();
  ASSERT_TRUE(back->motion);
  EXPECT_EQ(back->motion->snap_edge, geometry::Edge::left);
  EXPECT_EQ(json::to_text(*back), text);
}

TEST(LayoutJson, MissingKeyIsRefused) {
  // hwnd and scale are present, so the error has to name geometry, the key that is absent.
  auto read = json::parse_as<Layout>(R"({"hwnd":0,"scale":1})");
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().find("geometry"), std::string::npos) << read.error();
}

}  // namespace
}  // namespace pellora::island::motion
