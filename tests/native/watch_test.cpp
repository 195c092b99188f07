// The screen watch's burst rule on a real display.
#include <gdk/gdk.h>

#include <gtest/gtest.h>

#include <vector>

#include "desktop_fixture.h"
#include "display.h"
#include "native/watch.h"

namespace pellora::native {
namespace {

using testing::pump_until;

TEST(Watch, EachChangeReportsAtOnceAndABurstOnceMoreAfterwards) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  testing::TestDesktop f;
  ASSERT_TRUE(f.start("watch"));
  std::vector<bool> calls;
  watch([&](bool immediate) { calls.push_back(immediate); });
  GdkScreen* screen = gdk_screen_get_default();
  for (int i = 0; i < 3; ++i)
    g_signal_emit_by_name(screen, "monitors-changed");
  EXPECT_TRUE(calls.empty()) << "handled in a step of its own, not inside the emitter";
  ASSERT_TRUE(pump_until([&] { return calls.size() == 3; }, std::chrono::seconds(10)));
  EXPECT_EQ(calls, (std::vector<bool>{true, true, true}));
  ASSERT_TRUE(pump_until([&] { return calls.size() == 4; }, std::chrono::seconds(10)));
  EXPECT_FALSE(calls.back()) << "one trailing call for the burst";

  // After unwatch nothing is reported: not a change still waiting for its step, not a new one.
  g_signal_emit_by_name(screen, "monitors-changed");
  unwatch();
  g_signal_emit_by_name(screen, "monitors-changed");
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  EXPECT_EQ(calls.size(), 4u);

  // Our own windows never count as another application's.
  ASSERT_TRUE(f.desktop->show("main"));
  EXPECT_FALSE(foreground({0, 0, 1440, 900}));
}

}  // namespace
}  // namespace pellora::native
