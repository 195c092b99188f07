// Ending a window without a close request, the minimized state and a system move, for windows
// that their feature retires, restores or moves by itself. Main thread only.
#include "native/desktop_state.h"

namespace pellora::native {

Status Desktop::destroy(std::string_view label) {
  Window* window = state_->find(label);
  if (window == nullptr)
    return fail("没有窗口 " + std::string(label));
  gtk_widget_destroy(window->window);
  return {};
}

bool Desktop::minimized(std::string_view label) const {
  Window* window = state_->find(label);
  GdkWindow* gdk = window != nullptr ? gtk_widget_get_window(window->window) : nullptr;
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Status Desktop::unminimize(std::string_view label) {
  Window* window = state_->find(label);
  if (window == nullptr)
    return fail("没有窗口 " + std::string(label));
  if (minimized(label))
    gtk_window_deiconify(GTK_WINDOW(window->window));
  return {};
}

}  // namespace pellora::native
