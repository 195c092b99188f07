// The pointer and the system settings that the island follows.
#include <cstring>

#include "native/desktop_state.h"
#include "native/primary.h"

namespace pellora::native {

// Both functions query GDK or GTK afresh on each call and keep nothing between calls. The pointer
// position is relative to the primary monitor's frame, and there is none off the main thread or
// without a pointer device, root window or primary monitor; the settings come back as a bit mask.
std::optional<PointerState> pointer(const Desktop& desktop) {
  if (!desktop.on_main_thread())
    return std::nullopt;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* device = seat ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* root = gdk_get_default_root_window();
  if (!device || !root || !primary_monitor(display))
    return std::nullopt;
  const GdkRectangle origin = primary_frame(display);
  int x = 0;
  int y = 0;
  GdkModifierType mask{};
  gdk_window_get_device_position(root, device, &x, &y, &mask);
  // With the frame at x 1920, root x 1900 gives -20.
  return PointerState{static_cast<double>(x - origin.x), static_cast<double>(y - origin.y),
                      (mask & GDK_BUTTON1_MASK) != 0};
}

int preferences() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings)
    return 0;
  gboolean animations = TRUE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-enable-animations", &animations, "gtk-theme-name", &theme, nullptr);
  int bits = 0;
  if (!animations)
    bits |= 2;
  if (theme && (std::strstr(theme, "HighContrast") || std::strstr(theme, "ContrastHigh")))
    bits |= 8;
  // g_object_get returned a copy that we own; g_free accepts null.
  g_free(theme);
  return bits;
}

}  // namespace pellora::native
