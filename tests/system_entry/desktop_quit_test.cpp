// The desktop's quit paths and the status item, on a real display.
#include <gtest/gtest.h>

#include <csignal>

#include "native/display.h"
#include "native/status_item.h"
#include "native/termination.h"

// After the test headers: GTK's X11 parts would rename their types.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include "support/temp_dir.h"

namespace pellora::native {
namespace {

class DesktopQuit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display() || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "no display";
  }
};

// Both watches are once per process: one test covers them.
TEST_F(DesktopQuit, TerminationSignalsAndCtrlQReachTheirHandlersOnTheLoop) {
  int requests = 0;
  int quits = 0;
  ASSERT_TRUE(watch_termination([&] { ++requests; }));
  EXPECT_EQ(watch_termination([] {}).error(), "Duplicate termination guard");
  ASSERT_TRUE(watch_quit_key([&] { ++quits; }));
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    ::raise(signal);
  ASSERT_TRUE(testing::pump_until([&] { return requests == 3; }));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(window);
  auto send = [&](guint keyval, GdkModifierType state) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = keyval;
    event->key.state = state;
    gdk_event_set_device(
        event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gdk_event_put(event);
    gdk_event_free(event);
  };
  send(GDK_KEY_q, GDK_CONTROL_MASK);
  send(GDK_KEY_q, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  send(GDK_KEY_q, static_cast<GdkModifierType>(0));
  send(GDK_KEY_Q, GDK_CONTROL_MASK);
  // The last press is the marker that the ones before it were all handled.
  ASSERT_TRUE(testing::pump_until([&] { return quits == 2; }));
  EXPECT_EQ(quits, 2);
  gtk_widget_destroy(window);
}

TEST_F(DesktopQuit, TheStatusItemNeedsItsIconAndTakesAMenu) {
  pellora::testing::TempDir dir;
  auto missing = StatusItem::create("pellora-test", "", (dir / "tray").string(), "Pellora",
                                    {{"toggle", "显示便笺"}}, [](std::string_view) {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "missing asset: tray icon");

  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  gchar* png = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  auto item = StatusItem::create(
      "pellora-test", std::string_view(png, size), (dir / "tray").string(), "Pellora",
      {{"toggle", "显示便笺"}, {"exit", "退出"}}, [](std::string_view) {});
  g_free(png);
  ASSERT_TRUE(item) << item.error();
  EXPECT_TRUE(std::filesystem::exists(dir / "tray/pellora-tray.png"));
  (*item)->set_text("toggle", "收起便笺");
  (*item)->set_text("unknown", "ignored");
}

}  // namespace
}  // namespace pellora::native
