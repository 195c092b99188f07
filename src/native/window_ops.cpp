// Operations on existing windows, by label. Main thread; a missing label is kWindowClosed.
#include <cmath>

#include "native/desktop_state.h"

namespace pellora::native {

Status Desktop::show(std::string_view label) {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  gtk_widget_show(w->window);
  restack(*state_);
  return {};
}

Status Desktop::hide(std::string_view label) {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  gtk_widget_hide(w->window);
  return {};
}

Status Desktop::request_close(std::string_view label) {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  // Through the same road as the window manager's close button.
  gtk_window_close(GTK_WINDOW(w->window));
  return {};
}

bool Desktop::visible(std::string_view label) const {
  Window* w = state_->find(label);
  return w && gtk_widget_get_visible(w->window);
}

bool Desktop::focused(std::string_view label) const {
  Window* w = state_->find(label);
  return w && gtk_window_is_active(GTK_WINDOW(w->window));
}

void Desktop::set_accepts_key(std::string_view label, bool accepts) {
  if (Window* w = state_->find(label))
    gtk_window_set_accept_focus(GTK_WINDOW(w->window), accepts);
}

Status Desktop::place(std::string_view label, Rect rect) {
  // The rectangle is judged before the window is looked for.
  if (rect.width < 1 || rect.height < 1)
    return fail("无效的窗口尺寸");
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  gtk_window_move(GTK_WINDOW(w->window), rect.x, rect.y);
  // A window the user may not resize takes the size its view asks for. The view's natural
  // size is its page's last laid-out size, which would hold such a window at a larger size:
  // one that must shrink is sized by its explicit size from then on.
  GtkWindow* window = GTK_WINDOW(w->window);
  if (!gtk_window_get_resizable(window)) {
    gtk_widget_set_size_request(GTK_WIDGET(w->view), rect.width, rect.height);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    if (rect.width < width || rect.height < height)
      gtk_window_set_resizable(window, TRUE);
  }
  gtk_window_resize(window, rect.width, rect.height);
  return {};
}

Result<Rect> Desktop::bounds(std::string_view label) const {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  Rect r;
  gtk_window_get_position(GTK_WINDOW(w->window), &r.x, &r.y);
  gtk_window_get_size(GTK_WINDOW(w->window), &r.width, &r.height);
  return r;
}

Status begin_move_drag(const Window& w) {
  if (w.press_button == 0)
    return fail("没有可用于拖动的按键");
  gtk_window_begin_move_drag(GTK_WINDOW(w.window), static_cast<gint>(w.press_button), w.press_x,
                             w.press_y, w.press_time);
  return {};
}

Status Desktop::begin_move(std::string_view label) {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  return begin_move_drag(*w);
}

Result<double> Desktop::scale(std::string_view label) const {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  return static_cast<double>(gtk_widget_get_scale_factor(w->window));
}

Result<std::string> Desktop::theme(std::string_view label) const {
  if (!state_->find(label))
    return fail(kWindowClosed);
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  bool dark = prefer_dark || (name && g_str_match_string("dark", name, TRUE));
  g_free(name);
  return std::string(dark ? "dark" : "light");
}

}  // namespace pellora::native
