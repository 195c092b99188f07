// The desktop's quit paths and the status item, on a real display.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "native/display.h"
#include "native/key_watch.h"
#include "native/status_item.h"
#include "native/termination.h"

// After the test headers: GTK's X11 parts would rename their types.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include "support/temp_dir.h"
#include "system_entry/tray.h"

namespace pellora::native {
namespace {

class DesktopQuit : public ::testing::Test {
 protected:
  void SetUp() override {
    // gtk_init_check returns false where gtk_init would end the process, so a machine without a
    // display skips the tests.
    if (!testing::ensure_display() || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "no display";
  }
};

// The watches are once per process: one test covers them.
TEST_F(DesktopQuit, TerminationSignalsCtrlQAndLogoPressesReachTheirHandlersOnTheLoop) {
  int requests = 0;
  int quits = 0;
  bool recording = false;
  std::vector<std::string> logo;
  ASSERT_TRUE(watch_termination([&] { ++requests; }));
  EXPECT_EQ(watch_termination([] {}).error(), "Duplicate termination guard");
  // The return value decides who gets the press: true consumes it, false passes it on to the
  // window.
  ASSERT_TRUE(watch_quit_key([&] {
    ++quits;
    return !recording;
  }));
  ASSERT_TRUE(watch_logo_presses([&](std::string_view label, const Chord& chord) {
    logo.push_back(std::string(label) + ":" + (chord.shift ? "shift+" : "") +
                   (chord.alt ? "alt+" : "") + chord.code);
    return true;
  }));
  // raise runs the signal handler before it returns, but the counter is expected to reach three
  // only while the loop is pumped.
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    ::raise(signal);
  ASSERT_TRUE(testing::pump_until([&] { return requests == 3; }));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // This label is where the "settings" in the expected logo entries comes from. The window owns
  // the copy and frees it with g_free.
  g_object_set_data_full(G_OBJECT(window), "pellora-label", g_strdup("settings"), g_free);
  gtk_widget_show(window);
  std::vector<guint> reached;
  // Records the presses that no watch consumed. The unary plus turns the lambda into a plain
  // function pointer, which G_CALLBACK can cast.
  g_signal_connect(window, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, gpointer data) {
                     static_cast<std::vector<guint>*>(data)->push_back(key->keyval);
                     return TRUE;
                   }),
                   &reached);
  // Builds a key press by hand and queues it, so it takes the same way through GTK's event
  // handling as one from the keyboard.
  auto send = [&](guint keyval, GdkModifierType state) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the window, so the event needs one of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = keyval;
    event->key.state = state;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // A letter's two cases share one physical key, so the lower-case value is looked up to find
    // the hardware code.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          gdk_keyval_to_lower(keyval), &keys, &count) &&
        count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    gdk_event_set_device(
        event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    // gdk_event_put queues a copy, so the event is freed right after.
    gdk_event_put(event);
    gdk_event_free(event);
  };
  // Joining enum masks with | gives an int, which needs the cast back; with(0) means no modifiers.
  auto with = [](auto... masks) { return static_cast<GdkModifierType>((masks | ...)); };
  // Ctrl+q and the final Ctrl+Q count as quits; the latter is the upper-case value without Shift,
  // as Caps Lock gives it. Ctrl+Shift+q and the plain q go to the window, so quits ends at 2 with
  // two keys reached.
  send(GDK_KEY_q, GDK_CONTROL_MASK);
  send(GDK_KEY_q, with(GDK_CONTROL_MASK, GDK_SHIFT_MASK));
  send(GDK_KEY_q, with(0));
  send(GDK_KEY_Q, GDK_CONTROL_MASK);
  // The last press is the marker that the ones before it were all handled.
  ASSERT_TRUE(testing::pump_until([&] { return quits == 2; }));
  EXPECT_EQ(quits, 2);
  EXPECT_EQ(reached, (std::vector<guint>{GDK_KEY_q, GDK_KEY_q}));

  // Declined while a shortcut is recorded: the window gets it.
  recording = true;
  send(GDK_KEY_q, GDK_CONTROL_MASK);
  ASSERT_TRUE(testing::pump_until([&] { return reached.size() == 3; }));
  // The handler did run and count; only its answer of false let the press through.
  EXPECT_EQ(quits, 3);

  // Super with Shift names the key at its first level; a modifier-less press passes by.
  send(GDK_KEY_N, with(GDK_SUPER_MASK, GDK_SHIFT_MASK));
  send(GDK_KEY_F9, with(GDK_SUPER_MASK, GDK_MOD1_MASK));
  send(GDK_KEY_n, with(0));
  // The plain n comes last and serves as the marker: once it is the fourth key reached, both Super
  // presses have been handled, and neither reached the window.
  ASSERT_TRUE(testing::pump_until([&] { return reached.size() == 4; }));
  EXPECT_EQ(logo, (std::vector<std::string>{"settings:shift+KeyN", "settings:alt+F9"}));
  gtk_widget_destroy(window);
}

TEST_F(DesktopQuit, TheStatusItemWritesItsIconInsideTheDataRootAndTakesAMenu) {
  pellora::testing::TempDir dir;
  // desktop_tray only returns a factory; the empty icon is reported when that factory is called
  // with the menu handler.
  auto missing = system_entry::desktop_tray("", dir.path())([](std::string_view) {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "missing asset: tray icon");

  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  gdk_pixbuf_fill(pixbuf, 0x3366ccff);
  gchar* png = nullptr;
  gsize size = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  // PNG data contains zero bytes, so the string is built with the explicit size, before the buffer
  // is freed.
  const std::string icon(png, size);
  g_free(png);
  // A link planted at the icon's name leads outside the data root; its target stays as it was.
  const auto outside = dir / "outside.txt";
  std::ofstream(outside) << "not an icon";
  const auto root = dir / "root";
  // The directories are made beforehand so that the link can be in place before the tray writes.
  std::filesystem::create_directories(root / "cache/tray");
  std::filesystem::create_symlink(outside, root / "cache/tray" / kStatusIconFile);

  auto tray = system_entry::desktop_tray(icon, root)([](std::string_view) {});
  ASSERT_TRUE(tray) << tray.error();
  std::ifstream target(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "not an icon");
  const auto written = root / "cache/tray" / kStatusIconFile;
  // symlink_status looks at the entry itself. Plain status would follow a link and accept one that
  // leads to a regular file.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(written)));
  EXPECT_EQ(std::filesystem::file_size(written), icon.size());
  (*tray)->set_toggle_label("收起便笺");
}

}  // namespace
}  // namespace pellora::native
