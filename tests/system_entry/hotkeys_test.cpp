// The X key grabs against a second client on the same display, as another program would hold
// a combination, and real key events through XTest.
#include "native/hotkeys.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "native/display.h"

// After the test headers: Xlib's macros would rename their types.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtk/gtk.h>

namespace pellora::native {
namespace {

class HotKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display() || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "no display";
    other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
  }
  void TearDown() override {
    if (other)
      XCloseDisplay(other);
  }

  unsigned code(KeySym keysym) const { return XKeysymToKeycode(other, keysym); }
  void key(KeySym keysym, bool down) {
    XTestFakeKeyEvent(other, code(keysym), down ? 1 : 0, CurrentTime);
    XFlush(other);
  }
  // Super+Alt+F9 pressed and let go, `presses` F9 presses before the release.
  void chord(int presses = 1) {
    key(XK_Super_L, true);
    key(XK_Alt_L, true);
    for (int i = 0; i < presses; ++i)
      key(XK_F9, true);
    key(XK_F9, false);
    key(XK_Alt_L, false);
    key(XK_Super_L, false);
  }

  Display* other = nullptr;
  const Chord super_alt_f9{.alt = true, .super = true, .code = "F9"};
};

TEST_F(HotKeysTest, ACombinationHeldByAnotherClientIsTakenUntilItLetsGo) {
  Window root = DefaultRootWindow(other);
  XGrabKey(other, static_cast<int>(code(XK_F9)), Mod1Mask | Mod4Mask, root, 0, GrabModeAsync,
           GrabModeAsync);
  XSync(other, 0);
  HotKeys keys;
  EXPECT_EQ(keys.probe(super_alt_f9), false);
  auto taken = keys.grab(super_alt_f9, [] {});
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), HotKeys::Refusal::taken);
  XUngrabKey(other, static_cast<int>(code(XK_F9)), Mod1Mask | Mod4Mask, root);
  XSync(other, 0);
  EXPECT_EQ(keys.probe(super_alt_f9), true);
  EXPECT_EQ(keys.probe({.alt = true, .code = "MediaPlayPause"}).error(), HotKeys::Refusal::no_key);
}

TEST_F(HotKeysTest, PressesFireOnceEachWithTheLockKeysInAnyStateAndNotOnRepeat) {
  HotKeys keys;
  int fired = 0;
  auto id = keys.grab(super_alt_f9, [&] { ++fired; });
  ASSERT_TRUE(id);
  chord();
  ASSERT_TRUE(testing::pump_until([&] { return fired == 1; }));
  key(XK_Caps_Lock, true);
  key(XK_Caps_Lock, false);
  chord();
  ASSERT_TRUE(testing::pump_until([&] { return fired == 2; }));
  key(XK_Caps_Lock, true);
  key(XK_Caps_Lock, false);
  chord(3);  // held: the repeats are not presses
  chord();
  ASSERT_TRUE(testing::pump_until([&] { return fired >= 4; }));
  EXPECT_EQ(fired, 4);
  // Released: the combination is free for others again and no longer fires.
  EXPECT_TRUE(keys.release(*id));
  EXPECT_FALSE(keys.held(*id));
  Window root = DefaultRootWindow(other);
  XGrabKey(other, static_cast<int>(code(XK_F9)), Mod1Mask | Mod4Mask, root, 0, GrabModeAsync,
           GrabModeAsync);
  XSync(other, 0);
  EXPECT_EQ(keys.probe(super_alt_f9), false);
  XUngrabKey(other, static_cast<int>(code(XK_F9)), Mod1Mask | Mod4Mask, root);
  XSync(other, 0);
}

}  // namespace
}  // namespace pellora::native
