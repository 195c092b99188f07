// Window operations on a real X server: placing, closing through the listener, and stacking.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "display.h"
#include "native/desktop.h"
#include "shell/embedded.h"

// Last: its macros collide with names above.
#include <X11/Xlib.h>
#undef Status
#undef None
#undef Bool

namespace pellora::native {
namespace {

using testing::pump_until;

// Top-level windows of the screen, bottom first.
std::vector<std::string> stacking(Display* display) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  // Starts at zero so that a failed query leaves the loop with nothing to walk.
  unsigned count = 0;
  std::vector<std::string> names;
  // Only direct children of the root are listed, and Xlib returns them bottom to top, the order
  // that the stacking test compares.
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    // Windows without a name are skipped, so positions in the result are relative and do not index
    // the children.
    if (XFetchName(display, children[i], &name) && name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  if (children)
    XFree(children);
  return names;
}

// Each test gets a desktop of its own, with a listener that records the events and vetoes closing
// for one label. Tests act on the desktop, pump the main loop until the server has caught up, then
// look at the recorded events.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no X display and no Xvfb";
    DesktopOptions options;
    // The process id keeps test processes that run at the same time out of each other's directory.
    options.webview_dir =
        (std::filesystem::temp_directory_path() / ("pellora-windows-" + std::to_string(getpid())))
            .string();
    options.policy = std::string(shell::embedded::kPolicy);
    options.navigation_allowed = [](std::string_view) { return true; };
    auto started = Desktop::start(std::move(options), assets, permissions, commands);
    // A failed assertion returns from SetUp before desktop is set, and the test body does not run.
    ASSERT_TRUE(started) << started.error();
    desktop = std::move(*started);
    desktop->set_listener([this](const WindowEvent& e, bool& prevent) {
      events.push_back(e);
      // The answer is written for close requests alone: "keep" stays open, any other label may
      // close.
      if (e.kind == WindowEventKind::close_requested)
        prevent = e.label == "keep";
    });
  }

  // The title equals the label, which is how the stacking test finds a window by name on the
  // server. The minimum of 1 by 1 keeps the size limits out of the way of the sizes under test.
  WindowSpec floating(std::string label, int level) {
    WindowSpec window_spec;
    window_spec.label = label;
    window_spec.title = label;
    window_spec.route = "index.html";
    window_spec.floating = true;
    window_spec.level = level;
    window_spec.width = 200;
    window_spec.height = 100;
    window_spec.min_width = 1;
    window_spec.min_height = 1;
    return window_spec;
  }

  bool saw(std::string_view label, WindowEventKind kind) const {
    for (const auto& e : events) {
      if (e.label == label && e.kind == kind)
        return true;
    }
    return false;
  }

  // Order matters: commands is built from pool, and desktop, declared after the objects handed to
  // its start, is destroyed before them.
  Pool pool;
  shell::Commands commands{pool};
  shell::Assets assets{{shell::embedded::kAssets, shell::embedded::kAssetCount}, {}};
  shell::Permissions permissions{{shell::embedded::kGrants, shell::embedded::kGrantCount}};
  std::unique_ptr<Desktop> desktop;
  std::vector<WindowEvent> events;
};

TEST_F(Windows, PlacingReportsTheRectangleAndRefusesAnEmptyOne) {
  ASSERT_TRUE(desktop->create_window(floating("keep", 27)));
  ASSERT_TRUE(desktop->show("keep"));
  ASSERT_TRUE(pump_until([&] { return desktop->bounds("keep")->width == 200; }))
      << "a floating window starts at its own size";
  // A width of zero is refused with an error instead of being clamped to the minimum.
  EXPECT_EQ(desktop->place("keep", {10, 20, 0, 100}).error(), "无效的窗口尺寸");
  ASSERT_TRUE(desktop->place("keep", {40, 60, 300, 120}));
  // The new rectangle shows up only once the loop has run, so it is polled rather than read right
  // after place.
  ASSERT_TRUE(pump_until([&] { return desktop->bounds("keep") == Rect{40, 60, 300, 120}; }))
      << desktop->bounds("keep")->x << "," << desktop->bounds("keep")->y << " "
      << desktop->bounds("keep")->width << "x" << desktop->bounds("keep")->height;
  EXPECT_TRUE(saw("keep", WindowEventKind::moved));
  EXPECT_TRUE(saw("keep", WindowEventKind::resized));
  EXPECT_EQ(desktop->bounds("gone").error(), "窗口已关闭");
  EXPECT_EQ(desktop->place("gone", {0, 0, 300, 120}).error(), "窗口已关闭");
  // Both the label and the height are wrong here, and the size error wins: the rectangle is
  // checked before the window is looked up.
  EXPECT_EQ(desktop->place("gone", {0, 0, 300, 0}).error(), "无效的窗口尺寸");
}

TEST_F(Windows, TheListenerDecidesWhetherACloseGoesAhead) {
  ASSERT_TRUE(desktop->create_window(floating("keep", 27)));
  ASSERT_TRUE(desktop->create_window(floating("settings", 0)));
  ASSERT_TRUE(desktop->request_close("keep"));
  ASSERT_TRUE(desktop->request_close("settings"));
  // The request for "keep" went in first, so by the time "settings" is gone a close of "keep"
  // would have had its chance too.
  ASSERT_TRUE(pump_until([&] { return !desktop->has_window("settings"); }));
  EXPECT_TRUE(desktop->has_window("keep"));
  EXPECT_TRUE(saw("keep", WindowEventKind::close_requested));
  EXPECT_TRUE(saw("settings", WindowEventKind::destroyed));
  EXPECT_TRUE(desktop->create_window(floating("settings", 0))) << "the label is free again";
}

TEST_F(Windows, HigherLevelsStayAbove) {
  ASSERT_TRUE(desktop->create_window(floating("clipboard", 30)));
  ASSERT_TRUE(desktop->create_window(floating("main", 27)));
  ASSERT_TRUE(desktop->show("clipboard"));
  ASSERT_TRUE(desktop->show("main"));  // shown last, still below
  // A separate connection reads the order from the server itself, not from what the desktop
  // believes it to be.
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  auto order = [&] {
    auto names = stacking(x);
    auto main = std::find(names.begin(), names.end(), "main");
    auto clipboard = std::find(names.begin(), names.end(), "clipboard");
    // The names run bottom first, so a smaller position means lower: main at level 27 must come
    // before clipboard at level 30. Both must be present, or a window not yet mapped into the list
    // would compare against end.
    return main != names.end() && clipboard != names.end() && main < clipboard;
  };
  EXPECT_TRUE(pump_until(order));
  XCloseDisplay(x);
}

}  // namespace
}  // namespace pellora::native
