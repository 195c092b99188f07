// Screens from GDK's monitor list, moved so that the primary monitor is at the origin.
#include <gdk/gdk.h>

#include "native/primary.h"
#include "native/surfaces.h"

namespace pellora::native {
namespace {

// 32-bit FNV-1a: a short, stable tag from the monitor's identity.
std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

std::string text_or(const char* text, std::string fallback) {
  return text && *text ? std::string(text) : std::move(fallback);
}

Rect rect_of(const GdkRectangle& r, int dx, int dy) {
  return Rect{r.x - dx, r.y - dy, r.width, r.height};
}

}  // namespace

Result<std::vector<Screen>> screens(const Desktop& desktop) {
  if (!desktop.on_main_thread())
    return fail("显示器查询需要主线程");
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = primary_monitor(display);
  if (!primary)
    return fail("没有可用显示器");
  const int count = gdk_display_get_n_monitors(display);
  const GdkRectangle origin = primary_frame(display);

  std::vector<Screen> out;
  auto add = [&](GdkMonitor* monitor) {
    Screen s;
    const char* model = gdk_monitor_get_model(monitor);
    const char* maker = gdk_monitor_get_manufacturer(monitor);
    s.name = text_or(model, text_or(maker, "Display"));
    // On X11 the model is the output's connector name, which tells two equal monitors apart.
    s.tag = fnv1a(text_or(maker, "") + "\n" + text_or(model, ""));
    s.scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle frame;
    GdkRectangle work;
    gdk_monitor_get_geometry(monitor, &frame);
    gdk_monitor_get_workarea(monitor, &work);
    s.frame = rect_of(frame, origin.x, origin.y);
    s.work = rect_of(work, origin.x, origin.y);
    out.push_back(std::move(s));
  };
  add(primary);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor && monitor != primary)
      add(monitor);
  }
  return out;
}

}  // namespace pellora::native
