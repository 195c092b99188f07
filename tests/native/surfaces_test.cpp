// Screens, planes, the pointer and the frame clock on a real X display.
#include <glib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "desktop_fixture.h"
#include "display.h"
#include "native/surfaces.h"

namespace pellora::native {
namespace {

using testing::pump_until;

TEST(Surfaces, ScreensPlanesPointerAndTheFrameClock) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  testing::TestDesktop f;
  ASSERT_TRUE(f.start("surfaces"));
  Desktop& d = *f.desktop;

  auto list = screens(d);
  ASSERT_TRUE(list) << list.error();
  ASSERT_FALSE(list->empty());
  EXPECT_EQ(list->front().frame.x, 0) << "the primary screen is at the origin";
  EXPECT_EQ(list->front().frame.y, 0);
  EXPECT_GT(list->front().frame.width, 0);
  EXPECT_FALSE(list->front().name.empty());
  EXPECT_TRUE(pointer(d));

  EXPECT_FALSE(set_planes(d, "gone", {}));
  Plane body;
  body.width = 248;
  body.height = 32;
  body.outline = {{0, 0}, {248, 0}, {248, 32}, {0, 32}};
  ASSERT_EQ(set_planes(d, "main", {body}).value(), 0) << "only the solid material exists";

  // Unmapped: a timer drives the clock until the tick answers false.
  int first = 0;
  drive(d, "main", 7, [&](std::uint64_t epoch) {
    EXPECT_EQ(epoch, 7u);
    return ++first < 3;
  });
  ASSERT_TRUE(pump_until([&] { return first == 3; }, std::chrono::seconds(10)));

  // Mapped: the window's frame clock; a new drive replaces the old one for good.
  ASSERT_TRUE(d.show("main"));
  ASSERT_TRUE(d.place("main", {100, 0, 280, 100}));
  int old_ticks = 0;
  drive(d, "main", 8, [&](std::uint64_t) { return ++old_ticks < 1000; });
  ASSERT_TRUE(pump_until([&] { return old_ticks > 0; }, std::chrono::seconds(10)));
  int fresh = 0;
  const int before = old_ticks;
  drive(d, "main", 9, [&](std::uint64_t epoch) {
    EXPECT_EQ(epoch, 9u);
    return ++fresh < 5;
  });
  ASSERT_TRUE(pump_until([&] { return fresh == 5; }, std::chrono::seconds(10)));
  EXPECT_EQ(old_ticks, before);
  stop_clock();
}

}  // namespace
}  // namespace pellora::native
