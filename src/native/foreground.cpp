// The frontmost window of another application, from the window manager's stacking list.
#include <unistd.h>

#include <vector>

#include "native/desktop_state.h"
#include "native/primary.h"
#include "native/watch.h"
#include "native/x11_window.h"

namespace pellora::native {
namespace {

using x11::window_property;

// An ordinary window on the normal level that can be seen: kept-above windows sit on a higher
// level, and a window made fully transparent shows nothing.
bool normal_and_shown(Display* display, ::Window window) {
  const auto types = window_property(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  const Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", 0);
  if (!types.empty() && types.front() != normal)
    return false;
  const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", 0);
  const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", 0);
  for (auto s : window_property(display, window, "_NET_WM_STATE", XA_ATOM)) {
    if (s == hidden || s == above)
      return false;
  }
  const auto opacity = window_property(display, window, "_NET_WM_WINDOW_OPACITY", XA_CARDINAL);
  return opacity.empty() || opacity.front() != 0;
}

}  // namespace

std::optional<Foreground> foreground(Rect area) {
  GdkDisplay* gdk = gdk_display_get_default();
  if (!primary_monitor(gdk))
    return std::nullopt;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk);
  const ::Window root = DefaultRootWindow(display);
  const GdkRectangle origin = primary_frame(gdk);
  const int cx = area.x + area.width / 2 + origin.x;
  const int cy = area.y + area.height / 2 + origin.y;

  const auto stack = window_property(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  const auto self = static_cast<unsigned long>(getpid());
  // Windows may vanish while we look: their errors are expected and ignored.
  gdk_x11_display_error_trap_push(gdk);
  std::optional<Foreground> found;
  for (auto it = stack.rbegin(); it != stack.rend() && !found; ++it) {
    const ::Window w = *it;
    const auto pid = window_property(display, w, "_NET_WM_PID", XA_CARDINAL);
    if (pid.empty() || pid.front() < 1 || pid.front() == self)
      continue;
    if (!normal_and_shown(display, w))
      continue;
    ::Window unused = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(display, w, &unused, &x, &y, &width, &height, &border, &depth))
      continue;
    if (!XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &unused))
      continue;
    if (cx < x || cy < y || cx >= x + static_cast<int>(width) || cy >= y + static_cast<int>(height))
      continue;
    found = Foreground{
        static_cast<std::uint32_t>(pid.front()), static_cast<std::uint32_t>(w),
        Rect{x - origin.x, y - origin.y, static_cast<int>(width), static_cast<int>(height)}};
  }
  gdk_x11_display_error_trap_pop_ignored(gdk);
  return found;
}

}  // namespace pellora::native
