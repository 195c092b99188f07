// Focus on X11: our windows take it with a server time stamp, and give it back to the window
// that had it by the window manager's own request (_NET_ACTIVE_WINDOW, source 2, as a pager).
#include "native/desktop_state.h"
#include "native/x11_window.h"

namespace pellora::native {

using x11::active_window;
using x11::ours;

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
  if (!x11::request_activation(target)) {
    state_->previous_focus = 0;
    return fail("原窗口已关闭");
  }
  state_->previous_focus = 0;  // handed back once; the next focus() remembers anew
  return {};
}

}  // namespace pellora::native
