#include <gtest/gtest.h>

#include <string>

#include "desktop_fixture.h"
#include "display.h"
#include "native/paste.h"

// After the test headers: GTK's X11 parts would rename their types.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace pellora::native::paste {
namespace {

// Ctrl (37) then V (55), with the call of the given number (from 1) failing.
TEST(TypeChord, EveryKeyPressedIsReleasedEvenWhenAKeyFails) {
  const struct {
    int failing;
    const char* sent;  // the calls made, "+" for a press, "-" for a release
    bool ok;
  } cases[] = {
      {0, "+37 +55 -55 -37", true},
      {1, "+37", false},              // nothing was pressed, nothing to release
      {2, "+37 +55 -37", false},      // V failed: Ctrl still comes up
      {3, "+37 +55 -55 -37", false},  // a failed release doesn't skip the next one
  };
  for (const auto& c : cases) {
    std::string sent;
    int calls = 0;
    const bool ok = type_chord({37, 55}, [&](bool pressed, std::uint8_t key) {
      sent += (sent.empty() ? "" : " ") + std::string(pressed ? "+" : "-") + std::to_string(key);
      return ++calls != c.failing;
    });
    EXPECT_EQ(sent, c.sent) << c.failing;
    EXPECT_EQ(ok, c.ok) << c.failing;
  }
}

// A dialog or the open panel is a toplevel of ours that no window label names; another
// program's window is not ours.
TEST(PasteTarget, NoWindowOfOursIsTakenForAForeignOne) {
  if (!testing::ensure_display())
    GTEST_SKIP() << "no X display and no Xvfb";
  testing::TestDesktop f;
  ASSERT_TRUE(f.start("paste-ours"));
  GtkWidget* dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(dialog);
  EXPECT_TRUE(ours(*f.desktop, GDK_WINDOW_XID(gtk_widget_get_window(dialog))));
  gtk_widget_destroy(dialog);

  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const ::Window foreign =
      XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  EXPECT_FALSE(ours(*f.desktop, foreign));
  XCloseDisplay(other);
}

}  // namespace
}  // namespace pellora::native::paste
