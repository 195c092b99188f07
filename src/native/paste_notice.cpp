// The paste notice: a small popup at the bottom of the pointer's screen that never takes the
// focus, gone after 5 s or when the next one appears. Main thread; the slot lives there too.
#include <cmath>

#include "native/desktop_state.h"
#include "native/paste.h"

namespace pellora::native::paste {
namespace {

constexpr int kHeight = 42;
constexpr int kPadding = 15;
constexpr int kBottomGap = 52;
constexpr guint kShownMs = 5000;

GtkWidget* last_notice = nullptr;

constexpr const char* kStyle =
    "window.pellora-notice { background: transparent; }"
    ".pellora-notice-body { background: rgba(36, 36, 40, 0.96); color: #f4f4f6;"
    " border-radius: 13px; border: 1px solid rgba(255, 255, 255, 0.12);"
    " font-size: 13px; }";

void drop_last() {
  if (last_notice) {
    gtk_widget_destroy(last_notice);
    last_notice = nullptr;
  }
}

gboolean expire(gpointer data) {
  if (static_cast<GtkWidget*>(data) == last_notice)
    drop_last();
  return G_SOURCE_REMOVE;
}

GdkRectangle pointer_work_area() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = nullptr;
  if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
    int x = 0;
    int y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    monitor = gdk_display_get_monitor_at_point(display, x, y);
  }
  if (!monitor)
    monitor = gdk_display_get_primary_monitor(display);
  if (!monitor)
    monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 800, 600};
  if (monitor)
    gdk_monitor_get_workarea(monitor, &area);
  return area;
}

}  // namespace

void notice(const Desktop& /*desktop*/, const std::string& text) {
  drop_last();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_NOTIFICATION);
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
    gtk_widget_set_visual(window, rgba);
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "pellora-notice");

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  GtkWidget* label = gtk_label_new(text.c_str());
  GtkWidget* body = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(body), label);
  gtk_container_add(GTK_CONTAINER(window), body);
  for (GtkWidget* widget : {window, body, label}) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  g_object_unref(css);
  gtk_style_context_add_class(gtk_widget_get_style_context(body), "pellora-notice-body");

  // The label's margins pad the text; the width is measured once the style applies, which it
  // does only after the widgets are shown.
  gtk_widget_set_margin_start(label, kPadding);
  gtk_widget_set_margin_end(label, kPadding);
  gtk_widget_set_size_request(body, -1, kHeight);
  gtk_widget_show_all(window);
  int width = 0;
  gtk_widget_get_preferred_width(window, nullptr, &width);
  const GdkRectangle work = pointer_work_area();
  gtk_window_resize(GTK_WINDOW(window), width, kHeight);
  // Centred on the work area, an odd half point rounded away from zero.
  const int x = static_cast<int>(std::lround(work.x + work.width * 0.5 - width * 0.5));
  gtk_window_move(GTK_WINDOW(window), x, work.y + work.height - kBottomGap - kHeight);
  last_notice = window;
  g_timeout_add(kShownMs, expire, window);
}

}  // namespace pellora::native::paste
