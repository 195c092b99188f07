// Material planes of floating windows: solid shapes painted behind the view, the view painted
// inside their outlines, and an input shape that lets clicks outside them through.
#include <algorithm>
#include <cmath>

#include "native/desktop_state.h"

namespace pellora::native {
namespace {

void trace(cairo_t* cr, const Plane& p) {
  if (p.circle) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.x + p.width / 2, p.y + p.height / 2, p.radius, 0, 2 * M_PI);
    cairo_close_path(cr);
  } else if (!p.outline.empty()) {
    cairo_move_to(cr, p.outline[0].x, p.outline[0].y);
    for (std::size_t i = 1; i < p.outline.size(); ++i)
      cairo_line_to(cr, p.outline[i].x, p.outline[i].y);
    cairo_close_path(cr);
  } else {
    const double r = std::min({p.radius, p.width / 2, p.height / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.x + p.width - r, p.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, p.x + p.width - r, p.y + p.height - r, r, 0, M_PI / 2);
    cairo_arc(cr, p.x + r, p.y + p.height - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, p.x + r, p.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  }
}

void trace_visible(cairo_t* cr, const std::vector<Plane>& planes) {
  cairo_new_path(cr);
  for (const auto& p : planes) {
    if (p.alpha > 0)
      trace(cr, p);
  }
}

void set_colour(cairo_t* cr, const Plane& p) {
  if (p.light) {
    cairo_set_source_rgba(cr, 0.965, 0.965, 0.973, p.alpha);
  } else {
    const double level = p.id == 0 ? 0.0 : 0.1;
    cairo_set_source_rgba(cr, level, level, level, p.alpha);
  }
}

// The union of the visible planes; clicks elsewhere reach the window below.
void apply_shape(const Window& w) {
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(w.window), &width, &height);
  // A resize asked for with the planes may not have reached the window yet: cover the planes.
  for (const Plane& p : w.planes) {
    width = std::max(width, static_cast<int>(std::ceil(p.x + p.width)));
    height = std::max(height, static_cast<int>(std::ceil(p.y + p.height)));
  }
  cairo_surface_t* mask =
      cairo_image_surface_create(CAIRO_FORMAT_A1, std::max(width, 1), std::max(height, 1));
  cairo_t* cr = cairo_create(mask);
  trace_visible(cr, w.planes);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
  cairo_surface_destroy(mask);
  gtk_widget_input_shape_combine_region(w.window, region);
  // Without a compositor the transparent corners would show as black.
  if (!gdk_screen_is_composited(gtk_widget_get_screen(w.window)))
    gtk_widget_shape_combine_region(w.window, region);
  cairo_region_destroy(region);
}

// The window manager forgets the input shape when a window is mapped again.
gboolean on_map(GtkWidget*, GdkEvent*, gpointer data) {
  const Window* w = static_cast<const Window*>(data);
  if (!w->planes.empty())
    apply_shape(*w);
  return FALSE;
}

// A resize reaches the window after the planes were set: the shape follows the new size.
gboolean on_resized(GtkWidget*, GdkEventConfigure*, gpointer data) {
  const Window* w = static_cast<const Window*>(data);
  if (!w->planes.empty())
    apply_shape(*w);
  return FALSE;
}

}  // namespace

bool paint_planes(const Window& w, cairo_t* cr, cairo_surface_t* view) {
  if (w.planes.empty())
    return false;
  // Back to front: close button, pager, then the body with its shadow.
  for (auto it = w.planes.rbegin(); it != w.planes.rend(); ++it) {
    const Plane& p = *it;
    if (p.alpha <= 0)
      continue;
    if (p.id == 0 && p.shadow > 0) {
      cairo_save(cr);
      cairo_translate(cr, 0, 2);
      cairo_new_path(cr);
      trace(cr, p);
      cairo_set_source_rgba(cr, 0, 0, 0, std::min(p.shadow, 1.0) * 0.085);
      cairo_set_line_width(cr, 6);
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    cairo_new_path(cr);
    trace(cr, p);
    set_colour(cr, p);
    cairo_fill(cr);
  }
  trace_visible(cr, w.planes);
  cairo_set_source_surface(cr, view, 0, 0);
  cairo_fill(cr);
  return true;
}

Result<int> set_planes(Desktop& desktop, std::string_view label, std::vector<Plane> planes) {
  Window* w = desktop.state().find(label);
  if (!w)
    return fail("窗口已关闭");
  if (!g_object_get_data(G_OBJECT(w->window), "pellora-planes")) {
    g_object_set_data(G_OBJECT(w->window), "pellora-planes", w);
    g_signal_connect(w->window, "map-event", G_CALLBACK(on_map), w);
    g_signal_connect_after(w->window, "configure-event", G_CALLBACK(on_resized), w);
  }
  w->planes = std::move(planes);
  apply_shape(*w);
  gtk_widget_queue_draw(w->window);
  return 0;
}

}  // namespace pellora::native
