#include "island/window_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/json_record.h"
#include "builders.h"

namespace pellora::island::test {
namespace {

using motion::DockChange;
using motion::SizeChange;
using motion::WindowChange;

// A display whose work area is 800 points tall, below a 25-point bar.
Display tall() {
  return display("Desk #00000001", 0, 0, 1200, 825);
}

TEST(WindowSettings, DockAtHalfWayPlacesTheTabInTheMiddleOfTheFreeHeight) {
  Controller c = started({tall()});
  const auto revision = c.window_revision;
  ASSERT_TRUE(motion::configure_window(c, {DockChange{"Desk #00000001", Edge::left, 50}}));
  EXPECT_EQ(c.side_y, 25 + 360);
  EXPECT_EQ(c.edge, Edge::left);
  EXPECT_EQ(value(c, Spring::y), 25 + 360) << "applied at once, without animation";
  EXPECT_FALSE(c.active());
  EXPECT_EQ(c.window_revision, revision + 1);
  EXPECT_EQ(motion::window_controls(c).side_position, 50);
}

TEST(WindowSettings, SidePositionIsClampedAndSurvivesAShortWorkArea) {
  Controller c = started({tall()});
  c.side_y = 25 + 16;
  EXPECT_EQ(motion::window_controls(c).side_position, 0);
  c.side_length = 900;  // longer than the work area: divisor 1
  c.side_y = 25 + 16 + 3;
  EXPECT_EQ(motion::window_controls(c).side_position, 100);
  const auto w = motion::window_controls(c);
  EXPECT_EQ(w.max_width, 640);
  EXPECT_EQ(w.max_height, 720);
  EXPECT_EQ(w.monitors, std::vector<std::string>{"Desk #00000001"});
}

TEST(WindowSettings, RefusedChangesChangeNothing) {
  Controller c = started({tall()});
  struct Case {
    WindowChange change;
    const char* message;
  };
  const Case cases[] = {
      {{SizeChange{700, 500}}, "便笺尺寸超出可用范围"},
      {{SizeChange{std::nan(""), 500}}, "便笺尺寸超出可用范围"},
      {{SizeChange{400, 279}}, "便笺尺寸超出可用范围"},
      {{DockChange{"Desk #00000001", Edge::left, 101}}, "侧边位置必须在 0% 至 100% 之间"},
      {{DockChange{"Desk #00000001", Edge::left, std::nan("")}}, "侧边位置必须在 0% 至 100% 之间"},
      {{DockChange{"Desk #00000002", Edge::left, 10}}, "所选屏幕已断开，请重新选择"},
      {{DockChange{"Desk", Edge::left, 10}}, "所选屏幕已断开，请重新选择"},
  };
  for (const auto& [change, message] : cases) {
    Controller copy = c;
    auto r = motion::configure_window(copy, change);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), message);
    EXPECT_EQ(copy.memory(), c.memory());
    EXPECT_EQ(copy.window_revision, c.window_revision);
  }
  ASSERT_TRUE(c.start_gesture("move", held(600, 10)));
  EXPECT_EQ(motion::configure_window(c, {SizeChange{400, 400}}).error(),
            "请先结束窗口拖动，再修改位置或尺寸");
}

TEST(WindowSettings, LargestSizeIsCutToASmallDisplay) {
  Controller c = started({display("Small", 0, 0, 600, 500, 0)});
  c.link_card = true;
  ASSERT_TRUE(motion::configure_window(c, {SizeChange{640, 720}}));
  EXPECT_EQ(c.expanded_width, 568);
  EXPECT_EQ(c.expanded_height, 432);
  EXPECT_FALSE(c.link_card);
}

TEST(WindowSettings, TopDockStillRemembersTheSidePosition) {
  Controller c = started({tall()});
  ASSERT_TRUE(motion::configure_window(c, {DockChange{"Desk #00000001", Edge::top, 100}}));
  EXPECT_EQ(c.edge, Edge::top);
  EXPECT_EQ(c.side_y, 25 + 16 + 688);
}

TEST(WindowSettings, RestorePutsTheSavedPlacementBack) {
  Controller c = started({tall()});
  const Controller saved = c;
  ASSERT_TRUE(motion::configure_window(c, {DockChange{"Desk #00000001", Edge::right, 70}}));
  ASSERT_TRUE(motion::configure_window(c, {SizeChange{600, 600}}));
  motion::restore_window_geometry(c, saved);
  EXPECT_EQ(c.memory(), saved.memory());
  EXPECT_EQ(c.springs, saved.springs);
  EXPECT_EQ(c.window_revision, saved.window_revision);
}

TEST(WindowSettings, ChangesReadFromTaggedJson) {
  auto dock = json::parse_as<WindowChange>(
      R"({"type":"dock","monitor":"A","edge":"right","sidePosition":12.5})");
  ASSERT_TRUE(dock) << dock.error();
  const auto& d = std::get<DockChange>(dock->change);
  EXPECT_EQ(d.monitor, "A");
  EXPECT_EQ(d.edge, Edge::right);
  EXPECT_EQ(d.side_position, 12.5);
  EXPECT_EQ(json::parse_as<WindowChange>(R"({"type":"size","width":400})").error(),
            "missing field `height`");
  EXPECT_NE(json::parse_as<WindowChange>(R"({"type":"spin"})").error().find("unknown variant"),
            std::string::npos);
  EXPECT_NE(
      json::parse_as<WindowChange>(R"({"type":"dock","monitor":"A","edge":"up","sidePosition":1})")
          .error()
          .find("unknown variant `up`"),
      std::string::npos);
}

}  // namespace
}  // namespace pellora::island::test
