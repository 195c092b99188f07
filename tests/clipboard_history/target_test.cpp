/*
 * Plays a paste against a scripted desktop and checks which actions it takes and in what order.
 * Target::perform gets the seat, the paste mode, a guard and a flag; it returns true when keys
 * were sent, false when the content was only copied, and an error when the guard stops it. The
 * seat logs activation, paste and notice in one list, so order and absence can both be checked.
 */
#include "clipboard_history/target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pellora::clipboard_history::target {
namespace {

constexpr std::uint64_t kWindow = 0x4200007;

// A desktop whose focus and keys follow the test's script, recording what the paste did.
struct ScriptedSeat final : Seat {
  bool alive = true;
  bool focus_follows = true;  // activation hands the keyboard to the window
  // Counts the checks that still report a held key: 5 means five checks and then released, 0 means
  // released, and a negative number means held for good.
  int modifier_checks_held = 0;
  bool focused = false;
  std::function<void()> on_pause;
  std::vector<std::string> did;

  bool in_front(std::uint64_t w) override { return focused && w == kWindow; }
  bool usable(std::uint64_t w) override { return alive && w == kWindow; }
  bool modifiers_held() override {
    if (modifier_checks_held == 0)
      return false;
    if (modifier_checks_held > 0)
      --modifier_checks_held;
    return true;
  }
  bool activate(std::uint64_t) override {
    did.push_back("activate");
    // With focus_follows off, activation still reports success but the keyboard stays elsewhere,
    // so the paste has to check the focus itself.
    focused = focus_follows;
    return alive;
  }
  bool keyboard_in(std::uint64_t w) override { return focused && w == kWindow; }
  bool send_paste() override {
    did.push_back("paste");
    return true;
  }
  void copied_notice() override { did.push_back("notice"); }
  // Returns without sleeping. The hook lets a test change the state in the middle of a wait.
  void pause(std::chrono::milliseconds) override {
    if (on_pause)
      on_pause();
  }
};

struct PasteRun {
  ScriptedSeat seat;
  std::uint64_t count = 7;
  std::uint64_t generation = 3;
  // The guard starts with matching numbers, generation 3 and count 7. Its callbacks read the
  // members through this at each call, so a later change takes effect, and a PasteRun must stay
  // where it was built.
  Guard guard{std::make_shared<std::atomic<bool>>(false), 3, [this] { return generation; },
              [this] { return count; }, 7};
  std::atomic<bool> sending{false};
  Result<bool> perform(std::uint64_t window = kWindow, bool paste = true) {
    return Target(window).perform(seat, paste, guard, sending);
  }
};

TEST(Paste, TypesIntoTheTargetOnceItHasTheKeyboard) {
  PasteRun run;
  EXPECT_EQ(run.perform(), true);
  EXPECT_EQ(run.seat.did, (std::vector<std::string>{"activate", "paste"}));
  EXPECT_TRUE(run.sending.load());
}

TEST(Paste, CopyModeOnlyWritesThePasteboard) {
  PasteRun run;
  // False is a normal result here: nothing was typed, and no notice is due.
  EXPECT_EQ(run.perform(kWindow, false), false);
  EXPECT_TRUE(run.seat.did.empty());
}

TEST(Paste, AnyOtherWindowGetsNoKeysAndTheNoticeShows) {
  struct Case {
    const char* name;
    std::uint64_t window;
    void (*setup)(ScriptedSeat&);
  };
  // Window 0 stands for having no target. In the other rows the window is valid and one condition
  // fails.
  const Case cases[] = {
      {"our own window was in front", 0, [](ScriptedSeat&) {}},
      {"the window is gone", kWindow, [](ScriptedSeat& s) { s.alive = false; }},
      {"the focus went elsewhere", kWindow, [](ScriptedSeat& s) { s.focus_follows = false; }},
      {"a modifier stays held", kWindow, [](ScriptedSeat& s) { s.modifier_checks_held = -1; }},
  };
  for (const auto& c : cases) {
    PasteRun run;
    c.setup(run.seat);
    EXPECT_EQ(run.perform(c.window), false) << c.name;
    ASSERT_FALSE(run.seat.did.empty()) << c.name;
    EXPECT_EQ(run.seat.did.back(), "notice") << c.name;
    EXPECT_EQ(std::count(run.seat.did.begin(), run.seat.did.end(), "paste"), 0) << c.name;
  }
}

TEST(Paste, WaitsForModifiersToBeLetGo) {
  PasteRun run;
  run.seat.modifier_checks_held = 5;
  EXPECT_EQ(run.perform(), true);
}

TEST(Paste, ANewCopyOrACancelStopsItWithoutANotice) {
  PasteRun copied;
  copied.seat.modifier_checks_held = 10;
  // The held modifiers make the paste wait, and the count goes from 7 to 8 during that wait. The
  // empty log shows that the wait comes before activation.
  copied.seat.on_pause = [&copied] { copied.count = 8; };
  EXPECT_EQ(copied.perform().error(), kCancelledText);
  EXPECT_TRUE(copied.seat.did.empty());

  PasteRun cancelled;
  cancelled.guard.cancel->store(true);
  EXPECT_EQ(cancelled.perform().error(), kCancelledText);

  PasteRun quiesced;
  // The guard was made for generation 3, so 4 makes it stale before the paste starts.
  quiesced.generation = 4;
  EXPECT_EQ(quiesced.perform().error(), kCancelledText);
  EXPECT_TRUE(quiesced.seat.did.empty());
}

}  // namespace
}  // namespace pellora::clipboard_history::target
