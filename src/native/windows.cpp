// Creating windows and reporting their events. Each window holds exactly one web view; the
// map entry lives from creation until GTK destroys the window.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/json.h"
#include "native/desktop_state.h"
#include "native/hidden_pages.h"

namespace pellora::native {

namespace {

Rect frame_of(GtkWidget* widget) {
  Rect r;
  gtk_window_get_position(GTK_WINDOW(widget), &r.x, &r.y);
  gtk_window_get_size(GTK_WINDOW(widget), &r.width, &r.height);
  return r;
}

struct Signals {
  Desktop::State* state;
  Window* window;
  int reloads_after_end = 0;
};

// A web process that ends under a page would leave its window blank and deaf to commands; the
// page keeps its state in the store, so loading it again brings it back. A page whose process
// keeps ending is left alone after a few tries rather than restarted without end.
constexpr int kReloadsAfterProcessEnd = 3;

const char* ending_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "it crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it went over its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "the program ended it";
  }
  return "for no reason given";
}

void on_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                      gpointer data) {
  auto* s = static_cast<Signals*>(data);
  if (!s->window->loaded)
    return;
  s->window->page_ended = true;
  bool reload = reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API &&
                s->reloads_after_end < kReloadsAfterProcessEnd;
  std::fprintf(stderr, "pellora: the web process of window %s ended (%s)%s\n",
               s->window->label.c_str(), ending_reason(reason), reload ? "; loading it again" : "");
  if (!reload)
    return;
  ++s->reloads_after_end;
  webkit_web_view_reload(view);
}

void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED)
    static_cast<Signals*>(data)->window->page_ended = false;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  return s->state->notify(*s->window, WindowEventKind::close_requested) ? TRUE : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  std::unique_ptr<Window> gone;
  if (auto it = s->state->windows.find(s->window->label); it != s->state->windows.end()) {
    gone = std::move(it->second);
    s->state->windows.erase(it);
  }
  if (gone)
    s->state->notify(*gone, WindowEventKind::destroyed);
  if (s->state->first_view == s->window->view)
    s->state->first_view = nullptr;
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  Rect now = frame_of(widget);
  Rect before = s->window->last;
  s->window->last = now;
  bool resized = now.width != before.width || now.height != before.height;
  bool moved = now.x != before.x || now.y != before.y;
  // The window's own page hears of it too, in points, as the preview and settings pages need.
  WebKitWebView* view = s->window->view;
  if (resized) {
    deliver_event(view, "window-resized",
                  R"({"width":)" + std::to_string(now.width) + R"(,"height":)" +
                      std::to_string(now.height) + "}");
  }
  if (moved) {
    deliver_event(view, "window-moved",
                  R"({"x":)" + std::to_string(now.x) + R"(,"y":)" + std::to_string(now.y) + "}");
  }
  if (resized && s->window->drawn_shape) {
    gtk_widget_shape_combine_region(widget, nullptr);
    s->window->drawn_shape.reset();
  }
  if (resized)
    s->state->notify(*s->window, WindowEventKind::resized);
  if (moved)
    s->state->notify(*s->window, WindowEventKind::moved);
  return FALSE;
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  if (s->window->settings_frame) {
    s->window->level = event->in ? kActiveSettingsLevel : 0;
    gtk_window_set_keep_above(GTK_WINDOW(s->window->window), event->in);
    if (event->in)
      restack(*s->state);
  }
  // The page closes its menus and popovers when its window goes to the background.
  if (!event->in)
    deliver_event(s->window->view, "window-blur", "null");
  s->state->notify(*s->window,
                   event->in ? WindowEventKind::focus_gained : WindowEventKind::focus_lost);
  return FALSE;
}

void on_scale(GObject* widget, GParamSpec*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(widget));
  if (scale == s->window->last_scale)
    return;
  s->window->last_scale = scale;
  s->state->notify(*s->window, WindowEventKind::scale_changed);
}

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  Window* w = static_cast<Signals*>(data)->window;
  w->press_time = event->time;
  w->press_button = event->button;
  w->press_x = static_cast<int>(event->x_root);
  w->press_y = static_cast<int>(event->y_root);
  return FALSE;
}

// The shape is set in whole points, each of which covers scale × scale device pixels of the
// drawing. A point stays only when every pixel under it is drawn at least half opaque: a point
// kept for an edge drawn in one of its two device rows would show the other row black.
DrawnShape drawn_region(cairo_surface_t* image, int width, int height, int scale) {
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  auto opaque = [&](int x, int y) {
    for (int dy = 0; dy < scale; ++dy) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + (y * scale + dy) * stride);
      for (int dx = 0; dx < scale; ++dx) {
        if ((row[x * scale + dx] >> 24) < 0x80)
          return false;
      }
    }
    return true;
  };
  std::vector<cairo_rectangle_int_t> runs;
  for (int y = 0; y < height; ++y) {
    int start = -1;
    for (int x = 0; x <= width; ++x) {
      bool kept = x < width && opaque(x, y);
      if (kept && start < 0)
        start = x;
      if (!kept && start >= 0) {
        runs.push_back({start, y, x - start, 1});
        start = -1;
      }
    }
  }
  return DrawnShape(cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size())));
}

// Without a compositor nothing blends a transparent pixel with what lies behind: a window
// without planes is cut to the points its page drew. GDK draws only inside the shape, so a
// blank drawing cuts nothing, and a new size starts uncut (see on_configure).
void shape_to_drawn(Window& w, cairo_surface_t* image, int width, int height, int scale) {
  if (gdk_screen_is_composited(gtk_widget_get_screen(w.window)))
    return;
  DrawnShape shape = drawn_region(image, width, height, scale);
  if (cairo_region_is_empty(shape.get()) ||
      (w.drawn_shape && cairo_region_equal(w.drawn_shape.get(), shape.get())))
    return;
  gtk_widget_shape_combine_region(w.window, shape.get());
  w.drawn_shape = std::move(shape);
}

// Transparent windows: the default renderer drops content under a partial clip, so the view
// is drawn whole into an image and the image painted over a cleared window. The image has the
// window's device pixels, so that text stays sharp on a scaled screen.
gboolean on_draw_transparent(GtkWidget* widget, cairo_t* cr, gpointer data) {
  Window* w = static_cast<Signals*>(data)->window;
  int width = std::max(gtk_widget_get_allocated_width(widget), 1);
  int height = std::max(gtk_widget_get_allocated_height(widget), 1);
  int scale = std::max(gtk_widget_get_scale_factor(widget), 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(image, scale, scale);
  cairo_t* into = cairo_create(image);
  gtk_widget_draw(GTK_WIDGET(w->view), into);
  cairo_destroy(into);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (!paint_planes(*w, cr, image)) {
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    shape_to_drawn(*w, image, width, height, scale);
  }
  cairo_surface_destroy(image);
  return TRUE;
}

gboolean on_decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                   gpointer data) {
  auto* s = static_cast<Signals*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const auto& allowed = s->state->options.navigation_allowed;
  if (!uri || !allowed || !allowed(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* refuse_new_window(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

WebKitWebView* make_view(Desktop::State& state, const WindowSpec& window_spec) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (!window_spec.document_script.empty()) {
    WebKitUserScript* script = webkit_user_script_new(
        window_spec.document_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  // Settings go in at construction: changing the acceleration policy of a related view after
  // it exists kills the shared web process.
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, state.options.automation);
  if (window_spec.label == "main")
    keep_timers_when_hidden(settings);
  // Software modes smear transparent views; opaque ones avoid holes after partial redraws.
  if (!window_spec.floating) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GObject* view =
      state.first_view
          ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", state.first_view,
                                  "user-content-manager", content, "settings", settings, nullptr))
          : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.context,
                                  "user-content-manager", content, "settings", settings,
                                  "is-controlled-by-automation", state.options.automation,
                                  nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  return WEBKIT_WEB_VIEW(view);
}

void style_window(GtkWidget* win, const WindowSpec& window_spec) {
  GtkWindow* w = GTK_WINDOW(win);
  gtk_window_set_title(w, window_spec.title.c_str());
  gtk_window_set_default_size(w, window_spec.width, window_spec.height);
  GdkGeometry hints{};
  hints.min_width = window_spec.min_width;
  hints.min_height = window_spec.min_height;
  gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_focus_on_map(w, FALSE);
  gtk_window_set_accept_focus(w, window_spec.accepts_key);
  if (window_spec.centred)
    gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  if (window_spec.floating) {
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_resizable(w, FALSE);
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_keep_above(w, TRUE);
    gtk_window_set_skip_taskbar_hint(w, TRUE);
    gtk_window_set_skip_pager_hint(w, TRUE);
    gtk_window_stick(w);
    gtk_widget_set_app_paintable(win, TRUE);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(win))) {
      gtk_widget_set_visual(win, rgba);
    }
  } else if (window_spec.settings_frame) {
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_resizable(w, TRUE);
  }
}

}  // namespace

Status Desktop::create_window(const WindowSpec& window_spec) {
  State& s = *state_;
  if (s.find(window_spec.label))
    return fail("窗口 " + window_spec.label + " 已存在");
  auto window = std::make_unique<Window>();
  window->label = window_spec.label;
  window->floating = window_spec.floating;
  window->settings_frame = window_spec.settings_frame;
  window->level = window_spec.level;
  window->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_set_data_full(G_OBJECT(window->window), kLabelKey, g_strdup(window_spec.label.c_str()),
                         g_free);
  style_window(window->window, window_spec);
  window->view = make_view(s, window_spec);
  if (!s.first_view)
    s.first_view = window->view;
  if (window_spec.floating) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(window->view, &clear);
  } else if (window_spec.background) {
    auto [r, g, b, a] = *window_spec.background;
    GdkRGBA color{r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    webkit_web_view_set_background_color(window->view, &color);
  }
  if (!window_spec.view_drops)
    gtk_drag_dest_unset(GTK_WIDGET(window->view));
  if (window_spec.floating)
    gtk_widget_set_size_request(GTK_WIDGET(window->view), window_spec.width, window_spec.height);
  gtk_container_add(GTK_CONTAINER(window->window), GTK_WIDGET(window->view));
  gtk_widget_show(GTK_WIDGET(window->view));

  auto* signals = new Signals{&s, window.get()};
  g_object_set_data_full(G_OBJECT(window->window), "pellora-signals", signals,
                         [](gpointer p) { delete static_cast<Signals*>(p); });
  g_signal_connect(window->window, "delete-event", G_CALLBACK(on_delete), signals);
  g_signal_connect(window->window, "destroy", G_CALLBACK(on_destroy), signals);
  g_signal_connect(window->window, "configure-event", G_CALLBACK(on_configure), signals);
  g_signal_connect(window->window, "focus-in-event", G_CALLBACK(on_focus), signals);
  g_signal_connect(window->window, "focus-out-event", G_CALLBACK(on_focus), signals);
  g_signal_connect(window->window, "notify::scale-factor", G_CALLBACK(on_scale), signals);
  if (window_spec.floating) {
    g_signal_connect(window->window, "draw", G_CALLBACK(on_draw_transparent), signals);
  }
  g_signal_connect(window->view, "button-press-event", G_CALLBACK(on_press), signals);
  g_signal_connect(window->view, "decide-policy", G_CALLBACK(on_decide), signals);
  g_signal_connect(window->view, "create", G_CALLBACK(refuse_new_window), signals);
  g_signal_connect(window->view, "web-process-terminated", G_CALLBACK(on_process_ended), signals);
  g_signal_connect(window->view, "load-changed", G_CALLBACK(on_load), signals);

  gtk_widget_realize(window->window);
  // A window manager keeps a group's utility windows (the floating ones) above the group's
  // other windows; the settings frame leads a group of its own, so that its level decides.
  if (window_spec.settings_frame) {
    GdkWindow* native = gtk_widget_get_window(window->window);
    gdk_window_set_group(native, native);
  }
  window->last = frame_of(window->window);
  window->last_scale = gtk_widget_get_scale_factor(window->window);
  window->address = std::string(kAppOrigin) + "/" + window_spec.route;
  s.windows.emplace(window_spec.label, std::move(window));
  if (!window_spec.load_later)
    return load(window_spec.label);
  return {};
}

bool Desktop::has_window(std::string_view label) const {
  return state_->find(label) != nullptr;
}

Status Desktop::load(std::string_view label) {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  if (w->loaded)
    return {};
  w->loaded = true;
  webkit_web_view_load_uri(w->view, w->address.c_str());
  return {};
}

bool Desktop::loaded(std::string_view label) const {
  const Window* w = state_->find(label);
  return w && w->loaded;
}

std::vector<std::string> Desktop::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, window] : state_->windows)
    out.push_back(label);
  return out;
}

}  // namespace pellora::native
