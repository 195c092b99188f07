// Mouse presses anywhere on the screen, from XInput 2 raw events on the root window. GDK
// fetches a generic event's data before its filters run, so the filter reads it in place.
#include "native/desktop_state.h"
#include "native/watch.h"
#include "native/xinput2.h"

namespace pellora::native {
namespace {

constexpr int kFirstWheelButton = 4;
constexpr int kLastWheelButton = 7;

struct Presses {
  bool on = false;
  int opcode = 0;
  std::function<void(const std::optional<std::string>&)> pressed;
};

Presses& state() {
  static Presses p;
  return p;
}

// The label of our window under the pointer ("" for one without a label, such as a popup of
// the input method); none over another application. The input shape of a click-through window
// counts, as it does for the press itself.
std::optional<std::string> window_under_pointer() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* device = seat ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* at = device ? gdk_device_get_window_at_position(device, nullptr, nullptr) : nullptr;
  if (!at)
    return std::nullopt;
  gpointer widget = nullptr;
  gdk_window_get_user_data(gdk_window_get_toplevel(at), &widget);
  const auto* label = widget
                          ? static_cast<const char*>(g_object_get_data(
                                G_OBJECT(gtk_widget_get_toplevel(GTK_WIDGET(widget))), kLabelKey))
                          : nullptr;
  return std::string(label ? label : "");
}

GdkFilterReturn on_event(GdkXEvent* xevent, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(xevent);
  Presses& p = state();
  if (!p.on || event->type != GenericEvent || event->xcookie.extension != p.opcode ||
      event->xcookie.evtype != XI_RawButtonPress || !event->xcookie.data)
    return GDK_FILTER_CONTINUE;
  const auto* raw = static_cast<const XIRawEvent*>(event->xcookie.data);
  if (raw->detail >= kFirstWheelButton && raw->detail <= kLastWheelButton)
    return GDK_FILTER_CONTINUE;
  auto pressed = p.pressed;  // the callback may unwatch
  pressed(window_under_pointer());
  return GDK_FILTER_CONTINUE;
}

}  // namespace

Status watch_presses(std::function<void(const std::optional<std::string>& own)> pressed) {
  Presses& p = state();
  if (p.on)
    return {};
  GdkDisplay* gdk = gdk_display_get_default();
  if (!gdk)
    return fail("没有可用显示器");
  Display* display = GDK_DISPLAY_XDISPLAY(gdk);
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &p.opcode, &event, &error))
    return fail("XInput 2 不可用");
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XFlush(display);
  p.pressed = std::move(pressed);
  p.on = true;
  gdk_window_add_filter(nullptr, on_event, nullptr);
  return {};
}

void unwatch_presses() {
  Presses& p = state();
  if (!p.on)
    return;
  gdk_window_remove_filter(nullptr, on_event, nullptr);
  GdkDisplay* gdk = gdk_display_get_default();
  if (gdk) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  }
  p.on = false;
  p.pressed = nullptr;
}

}  // namespace pellora::native
