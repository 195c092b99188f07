/*
 * Runs the lifecycle Runtime against a fake island and checks when a full-screen window hides it,
 * what brings it back and which state returns. World holds the fake's state, and its Backend hooks
 * read and change that state, so a test sets a cover, calls reconcile and then looks at World.
 * Every state the Runtime emits is parsed and kept in order, which lets tests compare tokens and
 * revisions between steps. The last part checks the routing of mouse presses on its own, without a
 * Runtime.
 */
#include "island/lifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellora::island::lifecycle {
namespace {

using geometry::Rect;

const Rect kDisplay{0, 0, 1440, 900};

// A small model of the island on one display: what is open, what is shown, what was said.
struct World {
  // Empty while no window is in front; the tests set it between calls, and the Runtime learns of
  // it on the next reconcile.
  std::optional<Cover> cover;
  bool expanded = false;
  bool visible = true;
  int focused = 0;
  int snapshots = 0;
  // This Status is the published lifecycle state; pellora::Status, written out below, is the
  // result of a call.
  std::vector<Status> published;
  // The search window's dismissals, and what the next one answers.
  int search_dismissals = 0;
  pellora::Status search_answer;

  // The second number is derived from pid, so covers with different pids differ in both.
  void cover_by(std::uint32_t pid, Rect frame = kDisplay) { cover = Cover{pid, pid + 1, frame}; }

  // The hooks capture this, so the World must outlive the Runtime and stay where it is. The tests
  // declare it first, and it is therefore destroyed last.
  Backend backend() {
    Backend b;
    b.screen = [] { return Result<Rect>(kDisplay); };
    b.foreground = [this](const Rect&) { return cover; };
    b.snapshot = [this] {
      ++snapshots;
      motion::Snapshot s;
      s.controller.expanded = expanded;
      return Result<motion::Snapshot>(s);
    };
    // Restoring also shows the window, so a test can see the end of a cover in visible without a
    // separate visibility call.
    b.restore = [this](const motion::Snapshot& s) {
      expanded = s.controller.expanded;
      visible = true;
      return pellora::Status{};
    };
    b.visibility = [this](bool hidden) {
      visible = !hidden;
      return pellora::Status{};
    };
    // Hidden, the motion still moves its targets; it only leaves the window unshown.
    b.handle = [this](const motion::Action& a, bool) {
      if (std::holds_alternative<motion::action::Toggle>(a.kind))
        expanded = !expanded;
      if (const auto* t = std::get_if<motion::action::Target>(&a.kind))
        expanded = t->expanded;
      return pellora::Status{};
    };
    b.expanded = [this] { return expanded; };
    b.focus_main = [this] {
      ++focused;
      return pellora::Status{};
    };
    b.emit = [this](std::string_view name, std::string payload) {
      if (name == "lifecycle-state")
        published.push_back(*json::parse_as<Status>(payload));
    };
    b.dismiss_search = [this] {
      ++search_dismissals;
      return search_answer;
    };
    return b;
  }
  // Needs at least one published state, as back() on an empty vector is undefined.
  const Status& last() const { return published.back(); }
};

// The number is the transition the click belongs to. The tests pair it with a marker of 5, against
// which 4 is current and 3 is older.
motion::Action outside(std::uint64_t transition) {
  return {motion::action::Outside{transition}};
}

// The tolerance applies to each side. The second case has its sides at 1, -1, 1441 and 900, each
// at most one point off, while the last matches at the bottom but is 24 points off at the top.
TEST(LifecycleCover, WindowMustMatchTheDisplayWithinOnePoint) {
  struct Case {
    Rect window;
    bool covers;
  } cases[] = {
      {kDisplay, true},
      {{1, -1, 1440, 901}, true},
      {{0, 0, 1438, 900}, false},   // 2 points short on the right
      {{0, 24, 1440, 876}, false},  // a maximised window under a panel
  };
  for (const auto& c : cases)
    EXPECT_EQ(covers(kDisplay, c.window), c.covers) << c.window.y << " " << c.window.width;
}

TEST(LifecycleSession, CoverHidesAndItsEndRestoresThePlaceBefore) {
  World w;
  w.expanded = true;
  Runtime r(w.backend());
  ASSERT_TRUE(r.reconcile());
  EXPECT_TRUE(w.published.empty()) << "nothing covers: nothing to say";

  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(w.last().phase, "hidden");
  EXPECT_EQ(w.last().retention, "waiting-save");
  ASSERT_TRUE(w.last().session);
  const std::uint64_t first_session = *w.last().session;
  const std::uint64_t first_token = w.last().hide_token;

  // A second application's full screen replaces the first: a new session and token, the
  // state from before the first cover kept.
  w.expanded = false;
  w.cover_by(200);
  ASSERT_TRUE(r.reconcile());
  EXPECT_NE(*w.last().session, first_session);
  EXPECT_GT(w.last().hide_token, first_token);
  EXPECT_EQ(w.snapshots, 1);
  const auto published = w.published.size();
  ASSERT_TRUE(r.reconcile());
  EXPECT_EQ(w.published.size(), published) << "the same cover changes nothing";

  w.cover.reset();
  ASSERT_TRUE(r.reconcile());
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.expanded);
  EXPECT_EQ(w.last().phase, "normal");
  EXPECT_FALSE(w.last().session);
  // Compared with the entry just before it: the return to normal must carry a newer revision too.
  EXPECT_GT(w.last().revision, w.published[w.published.size() - 2].revision);
}

TEST(LifecycleSession, AWindowTwoPointsShortDoesNotHide) {
  World w;
  // The foreground hook does report this window; the Runtime itself judges that its frame doesn't
  // cover the display.
  w.cover_by(100, {0, 0, 1440, 898});
  Runtime r(w.backend());
  ASSERT_TRUE(r.reconcile());
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(r.hidden());
}

// entry(true) works as a toggle over a cover: it reveals, opens and focuses a hidden island, and
// hides one that is already revealed. Each hide gets a larger token, which keeps an earlier save
// confirmation from counting for it.
TEST(LifecycleReveal, HotKeyRevealsForAWhileAndAnyCloseHidesAgain) {
  World w;
  Runtime r(w.backend());
  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());

  ASSERT_TRUE(r.entry(true));
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.expanded);
  EXPECT_EQ(w.focused, 1);
  EXPECT_EQ(w.last().phase, "temporary");
  EXPECT_EQ(w.last().retention, "active");

  const std::uint64_t token = w.last().hide_token;
  ASSERT_TRUE(r.entry(true));
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(w.last().phase, "hidden");
  EXPECT_GT(w.last().hide_token, token);

  // Revealed again, a click elsewhere (the current transition) hides it too and is swallowed.
  ASSERT_TRUE(r.entry(true));
  auto verdict = r.intercept(outside(4), 5);
  ASSERT_TRUE(verdict);
  EXPECT_EQ(*verdict, Intercept::swallow);
  EXPECT_FALSE(w.visible);
  EXPECT_EQ(w.last().phase, "hidden");
}

// The field is changed behind the Runtime's back, so being in the temporary phase doesn't prove
// that the island is open. entry(false) opens and focuses it again without leaving that phase.
TEST(LifecycleReveal, UnforcedRevealOfACollapsedTemporaryIslandOpensIt) {
  World w;
  Runtime r(w.backend());
  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());
  ASSERT_TRUE(r.entry(true));
  w.expanded = false;  // collapsed by something that isn't an action, a display change say
  const int focused = w.focused;

  ASSERT_TRUE(r.entry(false));
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.expanded);
  EXPECT_EQ(w.focused, focused + 1);
  EXPECT_FALSE(r.hidden());
  EXPECT_TRUE(r.temporary());
}

TEST(LifecycleIntercept, HiddenSwallowsAllButReadyAndMotionSettings) {
  World w;
  Runtime r(w.backend());
  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());
  const motion::Action actions[] = {{motion::action::Toggle{}},
                                    {motion::action::Target{.expanded = true}},
                                    {motion::action::CloseFeedback{}}};
  for (const auto& a : actions)
    EXPECT_EQ(*r.intercept(a, 0), Intercept::swallow);
  // Passed on although the island is hidden, since it changes a setting and neither opens nor
  // shows anything.
  EXPECT_EQ(*r.intercept({motion::action::ReducedMotion{true}}, 0), Intercept::pass);

  w.cover.reset();
  ASSERT_TRUE(r.reconcile());
  // Once the island is visible, a click elsewhere is judged by its transition: 3 is stale against
  // 5 and must not close what was opened since.
  EXPECT_EQ(*r.intercept(outside(3), 5), Intercept::swallow) << "an older transition";
  EXPECT_EQ(*r.intercept(outside(4), 5), Intercept::pass);
  EXPECT_EQ(*r.intercept({motion::action::Toggle{}}, 5), Intercept::pass);
}

TEST(LifecycleSave, OnlyTheCurrentTokenWhileHiddenConfirms) {
  World w;
  Runtime r(w.backend());
  // The token is the current one, so only the phase can be the reason for ignoring the
  // confirmation.
  r.saved(r.status().hide_token);
  EXPECT_TRUE(w.published.empty()) << "not hidden";

  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());
  const std::uint64_t old_token = w.last().hide_token;
  // Going idle asks for another save under a new token, which makes the token of the hide itself
  // stale.
  r.idle();
  EXPECT_EQ(w.last().retention, "waiting-save");
  EXPECT_GT(w.last().hide_token, old_token);
  const auto published = w.published.size();
  r.saved(old_token);
  EXPECT_EQ(w.published.size(), published);

  r.saved(w.last().hide_token);
  EXPECT_EQ(w.last().retention, "unavailable");
  // The count was taken before the confirmation, so this index is the state that asked for the
  // save. Confirming it keeps its token.
  EXPECT_EQ(w.last().hide_token, w.published[published - 1].hide_token);

  // Work sent to the view refuses the confirmation of the token before it.
  r.idle();
  const std::uint64_t asked = w.last().hide_token;
  // Waking between the request and its answer makes the answer stale; accepting it would mark a
  // view with new work as unavailable.
  r.wake();
  r.saved(asked);
  EXPECT_EQ(r.status().retention, "active");
}

// The drag opens the island, so its snapshot has to come first. One taken when the cover arrives
// would bring the island back open instead of closed.
TEST(LifecycleDrag, ACoverDuringADragRestoresTheStateBeforeTheDrag) {
  World w;
  Runtime r(w.backend());
  ASSERT_TRUE(r.drag(true));
  EXPECT_TRUE(w.expanded);
  ASSERT_TRUE(r.drag(true));
  EXPECT_EQ(w.snapshots, 1) << "taken once";

  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());
  EXPECT_EQ(w.snapshots, 1) << "the session keeps the drag's snapshot";
  w.cover.reset();
  ASSERT_TRUE(r.reconcile());
  EXPECT_FALSE(w.expanded);
}

TEST(LifecycleSearch, EveryHideDismissesTheSearchWindowAndItsFailureIsAnswered) {
  World w;
  w.expanded = true;
  Runtime r(w.backend());
  w.cover_by(100);
  ASSERT_TRUE(r.reconcile());
  EXPECT_EQ(w.search_dismissals, 1);

  // The hot key reveals the island over the full-screen window; closing it hides it again.
  ASSERT_TRUE(r.entry(true));
  ASSERT_TRUE(r.intercept(outside(4), 5));
  EXPECT_EQ(w.search_dismissals, 2);
  EXPECT_TRUE(r.hidden());

  // A different cover while already hidden starts a new session, which dismisses the search window
  // again. That makes the failure reach the caller of reconcile.
  w.cover_by(300);
  w.search_answer = fail("窗口已关闭");
  auto hidden = r.reconcile();
  ASSERT_FALSE(hidden);
  EXPECT_EQ(hidden.error(), "窗口已关闭");
}

// An empty own stands for a window of another program, an empty string for an own window without a
// label. While the search window is open it decides first, whatever hidden and marker say. Once it
// is shut, only a foreign press with the island visible and a marker other than 0 reaches the
// island.
TEST(LifecyclePress, SearchWindowClosesOnPressesOutsideItAndTheIslandOnlyWhenItIsShut) {
  using O = std::optional<std::string>;
  struct Case {
    O own;
    bool search;
    bool hidden;
    std::uint64_t marker;
    PressRoute route;
  } cases[] = {
      {std::nullopt, true, false, 5, PressRoute::search_outside},
      {std::nullopt, true, true, 0, PressRoute::search_outside},  // even over a hidden island
      {O("main"), true, false, 5, PressRoute::search_outside},
      {O("settings"), true, false, 0, PressRoute::search_outside},
      {O("search"), true, false, 5, PressRoute::ignore},
      {O("preview"), true, false, 5, PressRoute::ignore},  // its own image preview
      {O(""), true, false, 5, PressRoute::ignore},         // the input method's popup
      {std::nullopt, false, false, 5, PressRoute::island_outside},
      {std::nullopt, false, true, 5, PressRoute::ignore},
      {std::nullopt, false, false, 0, PressRoute::ignore},
      {O("main"), false, false, 5, PressRoute::ignore},
  };
  for (const auto& c : cases)
    EXPECT_EQ(route_press(c.own, c.search, c.hidden, c.marker), c.route)
        << c.own.value_or("(foreign)") << " search " << c.search << " hidden " << c.hidden
        << " marker " << c.marker;
}

}  // namespace
}  // namespace pellora::island::lifecycle
