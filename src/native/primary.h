// Internal to native/: the primary monitor, whose top-left corner is the origin of the points
// that the rest of the program uses. Main thread.
#pragma once

#include <gdk/gdk.h>

namespace pellora::native {

// The primary monitor, else the first; null without monitors.
inline GdkMonitor* primary_monitor(GdkDisplay* display) {
  if (!display || gdk_display_get_n_monitors(display) < 1)
    return nullptr;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  return primary ? primary : gdk_display_get_monitor(display, 0);
}

// Its frame in the toolkit's coordinates; zero without monitors.
inline GdkRectangle primary_frame(GdkDisplay* display) {
  GdkRectangle frame{};
  if (GdkMonitor* primary = primary_monitor(display))
    gdk_monitor_get_geometry(primary, &frame);
  return frame;
}

}  // namespace pellora::native
