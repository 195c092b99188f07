/*
 * Checks that a snapshot of the controller can be taken in the middle of a drag and restored
 * later, after settings or displays have changed, and that the link card appears only where it
 * fits. restored() combines the live controller, the snapshot and the present displays into a new
 * controller.
 */
#include "island/snapshot.h"

#include <gtest/gtest.h>

#include "builders.h"
#include "island/window_settings.h"

namespace pellora::island::test {
namespace {

using motion::jump_to_targets;

TEST(Snapshot, TakenDuringADragIsTheStateBeforeIt) {
  Controller c = started({primary()});
  const auto before = c.springs;
  ASSERT_TRUE(c.start_gesture("move", held(720, 10)));
  c.gesture_frame(held(720, 200));
  // The drag has already detached the island, so copying the controller as it stands would keep a
  // floating panel.
  const auto s = motion::take_snapshot(c);
  EXPECT_FALSE(s.controller.gesture);
  EXPECT_FALSE(s.controller.floating);
  EXPECT_EQ(s.controller.springs, before);
  EXPECT_TRUE(c.gesture) << "the live controller keeps its gesture";
}

TEST(Snapshot, RestoreKeepsAppearanceMadeMeanwhileAndAWindowChangeWins) {
  Controller c = started({primary()});
  c.target(false, Edge::left);
  jump_to_targets(c.springs);
  const auto s = motion::take_snapshot(c);

  c.target(true, Edge::top);
  c.opacity = 0.95;
  c.side_length = 120;
  auto back = motion::restored(c, s, {primary()});
  EXPECT_EQ(back.edge, Edge::left);
  EXPECT_FALSE(back.expanded);
  EXPECT_EQ(back.opacity, 0.95);
  EXPECT_EQ(target(back, Spring::height), 120) << "new compact sizes retarget the tab";
  // Both numbers go past those of the live controller, not just the snapshot's, so whatever was
  // tagged before the restore stays older.
  EXPECT_GT(back.transition_id, c.transition_id);
  EXPECT_GT(back.clock_epoch, c.clock_epoch);

  // Made after the snapshot, so the live size and edge are kept: top, not the snapshot's left.
  ASSERT_TRUE(motion::configure_window(c, {motion::SizeChange{600, 600}}));
  back = motion::restored(c, s, {primary()});
  EXPECT_EQ(back.expanded_width, 600) << "the settings window's change wins";
  EXPECT_EQ(back.edge, Edge::top);
}

TEST(Snapshot, RestoreOnDisplaysThatChangedMeanwhile) {
  const Display side = display("Side #00000002", 1440, 0, 1000, 800);
  Controller c = started({primary(), side});
  c.select_display(1);
  c.target(false, Edge::right);
  jump_to_targets(c.springs);
  const auto s = motion::take_snapshot(c);
  // The snapshot's display, index 1, is gone, so the island falls back to display 0 and its top
  // edge.
  const auto back = motion::restored(c, s, {primary()});
  EXPECT_EQ(back.selected, 0u);
  EXPECT_EQ(back.edge, Edge::top);
}

TEST(LinkCard, ShownOnlyWhereThereIsRoom) {
  Controller c = started({primary()});
  EXPECT_FALSE(motion::set_link_card(c, true)) << "a plain top pill has no room";
  EXPECT_FALSE(c.link_card);
  c.target(false, Edge::left);
  EXPECT_TRUE(motion::set_link_card(c, true));
  EXPECT_EQ(target(c, Spring::width), 300);
  EXPECT_EQ(target(c, Spring::height), 80);
  // The result tells whether anything changed: the card is already shown, so asking again gives
  // false.
  EXPECT_FALSE(motion::set_link_card(c, true));
  EXPECT_TRUE(motion::set_link_card(c, false));
  EXPECT_EQ(target(c, Spring::width), 32);
}

}  // namespace
}  // namespace pellora::island::test
