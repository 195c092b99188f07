/*
 * Checks where the island sits and how large it is, from the first launch through docking,
 * floating and changes of displays. A controller comes from started(), target() then picks a shape
 * and sets the spring targets, and reconcile_displays() fits the result to a new display list.
 * Targets say where the island is going and values where it is now, so tests that need a resting
 * island call jump_to_targets first. Fields such as side_y, dock and floating are written directly
 * and take effect at the next target() call.
 */
#include "island/controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "builders.h"
#include "island/numbers.h"
#include "island/startup.h"

namespace pellora::island::test {
namespace {

using motion::jump_to_targets;

// The lower bound wins when the range is empty: pin(5, 16, 2) gives 16. Layout code can then pass
// limits computed from a display that is too small and still get a usable position.
TEST(Pin, CrossedBoundsAndNanLandOnTheLowerBound) {
  EXPECT_EQ(pin(5, 0, 10), 5);
  EXPECT_EQ(pin(-5, 0, 10), 0);
  EXPECT_EQ(pin(50, 0, 10), 10);
  EXPECT_EQ(pin(5, 16, 2), 16);
  EXPECT_EQ(pin(std::nan(""), 16, 200), 16);
}

// A remembered name may be the full key or the part before " #", with or without a " · 200%" scale
// suffix, which is ignored. An id that is given has to agree, and neither a mere prefix nor an
// empty string matches.
TEST(Display, MatchesByKeyOrNamePart) {
  const Display d = display("Studio #0a0b0c0d", 0, 0, 100, 100);
  struct Case {
    const char* remembered;
    bool match;
  };
  for (auto [remembered, match] :
       {Case{"Studio #0a0b0c0d", true}, Case{"Studio", true}, Case{"Studio · 200%", true},
        Case{"Studio #0a0b0c0d · 100%", true}, Case{"Studio #ffffffff", false}, Case{"Stud", false},
        Case{"", false}}) {
    EXPECT_EQ(placement::matches(d, remembered), match) << remembered;
  }
  EXPECT_TRUE(placement::matches(display("Plain", 0, 0, 1, 1), "Plain · 100%"));
  EXPECT_EQ(placement::monitor_label(display("A #00000001", 0, 0, 1, 1, 0, 1.25)),
            "A #00000001 · 125%");
}

TEST(Start, FirstLaunchIsACollapsedPillAtTheTopCentre) {
  const Controller c = started({primary()});
  EXPECT_FALSE(c.expanded);
  EXPECT_FALSE(c.floating);
  EXPECT_EQ(c.edge, Edge::top);
  EXPECT_EQ(value(c, Spring::width), 248);
  EXPECT_EQ(value(c, Spring::height), 32);
  EXPECT_EQ(value(c, Spring::x), (1440 - 248) / 2.0);
  // The pill hangs from the top of the frame, not from the work area, which starts at 25.
  EXPECT_EQ(value(c, Spring::y), 0);
  EXPECT_EQ(value(c, Spring::top), 1);
  // Values already equal targets, so a launch plays no animation.
  EXPECT_FALSE(c.active());
  EXPECT_EQ(c.expanded_width, 440);
  EXPECT_EQ(c.expanded_height, 480);
}

// The width gives up 32 points and must keep 320: 352 - 32 = 320 passes, 351 leaves 319 and fails.
// The height gives up 68 and must keep 280: 348 - 68 = 280 passes, 347 leaves 279. Large areas
// stop at 440 by 480.
TEST(Start, DefaultSizeFollowsTheWorkArea) {
  struct Case {
    double w, h;
    bool ok;
    double ew, eh;
  };
  for (auto [w, h, ok, ew, eh] : {Case{352, 900, true, 320, 480}, Case{351, 900, false, 0, 0},
                                  Case{1440, 348, true, 440, 280}, Case{1440, 347, false, 0, 0}}) {
    motion::StartInput in;
    // A bar of 0 makes the work area equal to the frame, so the cases state the work area
    // directly.
    in.displays = {display("D", 0, 0, w, h, 0)};
    auto c = motion::start_controller(in);
    ASSERT_EQ(c.has_value(), ok) << w << "x" << h;
    if (!ok) {
      EXPECT_EQ(c.error(), "Display work area too small for POC-02");
      continue;
    }
    EXPECT_EQ(c->expanded_width, ew);
    EXPECT_EQ(c->expanded_height, eh);
  }
}

TEST(Start, RememberedFloatingPanelComesBackWhereItWas) {
  motion::WindowMemory m;
  m.monitor = "Built-in #0000abcd";
  m.floating = true;
  m.x = 300;
  m.y = 200;
  m.width = 700;  // wider than any panel: cut to 640 when targeted
  m.height = 500;
  const Controller c = started({primary()}, m);
  EXPECT_TRUE(c.expanded);
  EXPECT_TRUE(c.floating);
  EXPECT_EQ(value(c, Spring::x), 300);
  EXPECT_EQ(value(c, Spring::y), 200);
  EXPECT_EQ(c.expanded_width, 640);
  EXPECT_EQ(c.memory().x, 300);

  motion::StartInput agent;
  agent.displays = {primary()};
  agent.memory = m;
  // The same memory as above, so the collapsed start comes from this flag alone.
  agent.agent_start = true;
  const auto quiet = motion::start_controller(agent);
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->expanded) << "a launch by the command line never opens the island";
  EXPECT_FALSE(quiet->floating);
}

TEST(Start, RememberedSideTabOnAMissingDisplayStartsAtTheTop) {
  motion::WindowMemory m;
  m.monitor = "Gone #00000009";
  m.edge = "left";
  m.side_y = 400;
  const Controller c = started({primary()}, m);
  EXPECT_EQ(c.edge, Edge::top);
  motion::WindowMemory here = m;
  // The name without its id is enough to find the display; the dock then stores the full key.
  here.monitor = "Built-in";
  const Controller d = started({primary()}, here);
  EXPECT_EQ(d.edge, Edge::left);
  EXPECT_EQ(value(d, Spring::y), 400);
  EXPECT_EQ(value(d, Spring::x), 0);
  ASSERT_TRUE(d.dock);
  EXPECT_EQ(d.dock->monitor, "Built-in #0000abcd");
}

TEST(Target, CameraHousingWidensThePillAndLinkCardGrowsIt) {
  Display d = primary();
  d.notch = {200, 32};
  Controller c = started({d});
  // The housing's 200 points plus 144 give 344, in place of the usual 248.
  EXPECT_EQ(target(c, Spring::width), 344);
  EXPECT_EQ(target(c, Spring::height), 32);
  c.link_card = true;
  // Setting link_card moves nothing by itself; the height is worked out again here, 32 + 32 = 64.
  c.target(false, std::nullopt);
  EXPECT_EQ(target(c, Spring::height), 64);
  c.target(true, std::nullopt);
  // link_card is still set, but the open panel grows by the housing's 32 points alone.
  EXPECT_EQ(target(c, Spring::height), 480 + 32) << "content starts below the housing";
}

TEST(Target, SideTabIsClampedIntoTheWorkArea) {
  Controller c = started({primary()});
  // The tab stays 16 points inside the work area: -500 becomes 25 + 16 = 41, and 5000 becomes 900
  // - 80 - 16 = 804.
  c.side_y = -500;
  c.target(false, Edge::left);
  EXPECT_EQ(target(c, Spring::y), 25 + 16);
  EXPECT_EQ(target(c, Spring::width), 32);
  EXPECT_EQ(target(c, Spring::height), 80);
  c.side_y = 5000;
  c.target(false, Edge::right);
  EXPECT_EQ(target(c, Spring::y), 900 - 80 - 16);
  EXPECT_EQ(target(c, Spring::x), 1440 - 32);
  EXPECT_EQ(target(c, Spring::right), 1);
  // No edge is named, so the panel opens from the right edge it is on. Its lower limit is tighter
  // than the tab's: 900 - 480 - 52 = 368.
  c.target(true, std::nullopt);
  EXPECT_EQ(target(c, Spring::y), 900 - 480 - 52) << "an expanded panel keeps 52 points below";
}

TEST(Target, SideTabOnAWorkAreaSmallerThanTheTabPinsToItsTop) {
  Controller c = started({display("Tiny", 0, 0, 400, 400, 0)});
  // The upper limit would be 400 - 600 - 16 = -216, below the lower limit of 16, so the lower one
  // decides.
  c.side_length = 600;
  c.side_y = 100;
  c.target(false, Edge::left);
  EXPECT_EQ(target(c, Spring::y), 16);
}

TEST(Target, CollapsingAFloatingPanelReturnsToItsDockOrToTheTop) {
  Controller c = started({primary(), display("Side #00000002", 1440, 0, 1000, 800)});
  c.target(false, Edge::left);
  c.floating = true;
  c.target(true, std::nullopt);
  // The dock names the other display, so collapsing has to change the selected display as well as
  // the edge.
  c.dock = motion::DockMemory{"Side #00000002", storage::Edge::right, 300};
  c.target(false, std::nullopt);
  EXPECT_EQ(c.selected, 1u);
  EXPECT_EQ(c.edge, Edge::right);
  EXPECT_EQ(target(c, Spring::y), 300);
  EXPECT_FALSE(c.floating);

  // Set by hand to get back to an open floating panel, now with a dock whose display isn't
  // connected. Collapsing falls back to the first display and rewrites the dock with side_y 25 +
  // 160 = 185.
  c.floating = true;
  c.expanded = true;
  c.dock = motion::DockMemory{"Unplugged #00000003", storage::Edge::left, 300};
  c.target(false, std::nullopt);
  EXPECT_EQ(c.selected, 0u);
  EXPECT_EQ(c.edge, Edge::top);
  ASSERT_TRUE(c.dock);
  EXPECT_EQ(c.dock->monitor, "Built-in #0000abcd");
  EXPECT_EQ(c.dock->side_y, 25 + 160);
}

TEST(Target, ExpandedSizeIsCutToTheWorkArea) {
  Controller c = started({primary()});
  c.expanded_width = 700;
  c.target(true, std::nullopt);
  // The cut width is written back to the controller, not just to the spring.
  EXPECT_EQ(c.expanded_width, 640);
  placement::Displays narrow{display("Narrow", 0, 0, 340, 900)};
  // 340 - 32 = 308 is under the minimum, so the width stays at 320. A start on this display would
  // be refused, but a running island carries on.
  c.reconcile_displays(narrow, 0);
  EXPECT_EQ(c.expanded_width, 320);
  EXPECT_EQ(target(c, Spring::width), 320);
}

TEST(Displays, UnpluggingMovesADockedIslandToTheFirstDisplayWithoutAnimation) {
  const Display first = primary();
  const Display second = display("Side #00000002", 1440, 0, 1000, 800);
  Controller c = started({first, second});
  c.select_display(1);
  c.target(false, Edge::right);
  // Settles the island on the second display first, so that the later active() check speaks for
  // the unplugging alone.
  jump_to_targets(c.springs);
  c.reconcile_displays({first}, 0);
  EXPECT_EQ(c.selected, 0u);
  EXPECT_EQ(c.edge, Edge::top);
  EXPECT_FALSE(c.active());
  EXPECT_EQ(value(c, Spring::x), (1440 - 248) / 2.0);
}

TEST(Displays, FloatingIslandKeepsItsOffsetClampedIntoTheNewWorkArea) {
  const Display first = primary();
  const Display second = display("Side #00000002", 1440, 0, 1000, 800);
  Controller c = started({first, second});
  c.select_display(1);
  c.floating = true;
  // Value and target are set alike to put the springs at rest.
  c.springs[Spring::x] = {1440 + 900, 0, 1440 + 900};
  c.springs[Spring::y] = {700, 0, 700};
  c.target(true, std::nullopt);
  jump_to_targets(c.springs);
  c.reconcile_displays({first}, 0);
  EXPECT_TRUE(c.floating);
  // 2340 - 1440 = 900, which still fits the 1440 point display with a 440 point panel. The y of
  // 700 doesn't fit and becomes 900 - 480 - 52 = 368.
  EXPECT_EQ(value(c, Spring::x), 900) << "the same offset from the display's origin";
  EXPECT_EQ(value(c, Spring::y), 900 - 480 - 52) << "clamped into the work area";

  const auto before = c;
  c.reconcile_displays({first}, 0);
  // A new id would make a pending outside click stale, so an unchanged list must not start a
  // transition.
  EXPECT_EQ(c.transition_id, before.transition_id) << "the same list changes nothing";
}

TEST(Displays, RememberedDockFollowsItsDisplay) {
  const Display a = primary();
  Display b = display("Side #00000002", 1440, 0, 1000, 800);
  Controller c = started({a, b});
  c.dock = motion::DockMemory{"Side #00000002", storage::Edge::left, 300};
  // The chained assignment also overwrites the work area's top, so the next line adds the 25 point
  // bar again.
  b.frame.y = b.work.y = 100;
  b.work.y += 25;
  c.reconcile_displays({a, b}, 0);
  ASSERT_TRUE(c.dock);
  // side_y is a desktop coordinate, so it moves with the display: 300 + 100 = 400.
  EXPECT_EQ(c.dock->side_y, 400);
  c.reconcile_displays({a}, 0);
  // With its display gone, the dock is forgotten instead of being moved to another one.
  EXPECT_FALSE(c.dock);
}

}  // namespace
}  // namespace pellora::island::test
