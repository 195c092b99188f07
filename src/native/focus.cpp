// Focus on X11: our windows take it with a server time stamp, and give it back to the window
// that had it by the window manager's own request (_NET_ACTIVE_WINDOW, source 2, as a pager).
#include "native/desktop_state.h"
#include "native/x11.h"

namespace pellora::native {

namespace {

Display* display() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

unsigned long active_window() {
  Display* d = display();
  Atom property = XInternAtom(d, "_NET_ACTIVE_WINDOW", 0);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  unsigned long active = 0;
  if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 1, 0, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data && count == 1 && format == 32) {
    active = *reinterpret_cast<unsigned long*>(data);
  }
  if (data)
    XFree(data);
  return active;
}

bool ours(const Desktop::State& state, unsigned long xid) {
  for (const auto& [label, window] : state.windows) {
    GdkWindow* native = gtk_widget_get_window(window->window);
    if (native && GDK_WINDOW_XID(native) == xid)
      return true;
  }
  return false;
}

}  // namespace

Status Desktop::focus(std::string_view label) {
  Window* w = state_->find(label);
  if (!w)
    return fail("窗口已关闭");
  if (!gtk_window_get_accept_focus(GTK_WINDOW(w->window))) {
    return fail("未能自动聚焦，请点击便笺继续编辑。");
  }
  unsigned long before = active_window();
  if (before != 0 && !ours(*state_, before))
    state_->previous_focus = before;
  gtk_widget_show(w->window);
  GdkWindow* native = gtk_widget_get_window(w->window);
  gtk_window_present_with_time(GTK_WINDOW(w->window), gdk_x11_get_server_time(native));
  gtk_widget_grab_focus(GTK_WIDGET(w->view));
  restack(*state_);
  return {};
}

Status Desktop::return_focus() {
  unsigned long target = state_->previous_focus;
  if (target == 0)
    return fail("没有可归还焦点的窗口");
  Display* d = display();
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", 0);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: the window manager obeys it
  // The last user event's time: asking the server for its time through the root window would
  // wait forever, since nothing selects property changes there.
  event.xclient.data.l[1] =
      static_cast<long>(gdk_x11_display_get_user_time(gdk_display_get_default()));
  XSendEvent(d, DefaultRootWindow(d), 0, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(d);
  if (gdk_x11_display_error_trap_pop(gdk_display_get_default()) != 0) {
    state_->previous_focus = 0;
    return fail("原窗口已关闭");
  }
  state_->previous_focus = 0;  // handed back once; the next focus() remembers anew
  return {};
}

}  // namespace pellora::native
