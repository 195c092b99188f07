#include "native/x11_window.h"

namespace pellora::native::x11 {

std::vector<unsigned long> window_property(Display* display, ::Window window, const char* name,
                                           Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  const Atom atom = XInternAtom(display, name, 0);
  if (XGetWindowProperty(display, window, atom, 0, 4096, 0, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data)
    XFree(data);
  return out;
}

unsigned long active_window() {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const auto active = window_property(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active.front();
}

bool ours(const Desktop::State& state, unsigned long xid) {
  for (const auto& [label, window] : state.windows) {
    GdkWindow* native = gtk_widget_get_window(window->window);
    if (native && GDK_WINDOW_XID(native) == xid)
      return true;
  }
  // Dialogs, menus and the open panel are toplevels of ours that no label names.
  GList* toplevels = gtk_window_list_toplevels();
  bool found = false;
  for (GList* at = toplevels; at && !found; at = at->next) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(at->data));
    found = native && GDK_IS_X11_WINDOW(native) && GDK_WINDOW_XID(native) == xid;
  }
  g_list_free(toplevels);
  return found;
}

bool request_activation(::Window window) {
  GdkDisplay* gdk = gdk_display_get_default();
  Display* d = GDK_DISPLAY_XDISPLAY(gdk);
  gdk_x11_display_error_trap_push(gdk);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", 0);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: the window manager obeys it
  // The last user event's time: asking the server for its time through the root window would
  // wait forever, since nothing selects property changes there.
  event.xclient.data.l[1] = static_cast<long>(gdk_x11_display_get_user_time(gdk));
  XSendEvent(d, DefaultRootWindow(d), 0, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(d);
  return gdk_x11_display_error_trap_pop(gdk) == 0;
}

}  // namespace pellora::native::x11
