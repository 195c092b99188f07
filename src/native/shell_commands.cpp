// The shell's own commands that the grants give to some windows: event subscription, window
// drags from the page's drag regions, minimise and maximise, the outer position and the
// application version. Main thread.
#include <string>

#include "base/json.h"
#include "native/desktop_state.h"

namespace pellora::native {

namespace {

shell::Answer json_bool(bool value) {
  return shell::Answer::json(value ? "true" : "false");
}

bool maximized(const Window& w) {
  return gtk_window_is_maximized(GTK_WINDOW(w.window));
}

void toggle_maximize(const Window& w) {
  if (maximized(w)) {
    gtk_window_unmaximize(GTK_WINDOW(w.window));
  } else {
    gtk_window_maximize(GTK_WINDOW(w.window));
  }
}

bool minimized(const Window& w) {
  GdkWindow* native = gtk_widget_get_window(w.window);
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
}

shell::Answer outer_position(const Window& w) {
  int x = 0;
  int y = 0;
  if (GdkWindow* native = gtk_widget_get_window(w.window))
    gdk_window_get_root_origin(native, &x, &y);
  int scale = gtk_widget_get_scale_factor(w.window);
  json::Object position;
  position["x"] = x * scale;
  position["y"] = y * scale;
  return shell::Answer::json(json::write(json::Value(std::move(position))));
}

// Starts a move with the press that the page's drag region received.
shell::Answer start_dragging(const Window& w) {
  auto started = begin_move_drag(w);
  if (!started)
    return shell::Answer::failure(started.error());
  return shell::Answer::json("null");
}

}  // namespace

std::optional<shell::Answer> run_shell_command(Desktop::State& state, Window& window,
                                               std::string_view key, std::string_view) {
  // Events reach every page; the page's bridge keeps its own listeners.
  if (key == "plugin:event|listen" || key == "plugin:event|unlisten") {
    return shell::Answer::json("null");
  }
  if (key == "plugin:app|version") {
    std::string text;
    json::write_string(text, state.options.version);
    return shell::Answer::json(std::move(text));
  }
  if (key == "plugin:window|start_dragging")
    return start_dragging(window);
  if (key == "plugin:window|minimize") {
    gtk_window_iconify(GTK_WINDOW(window.window));
    return shell::Answer::json("null");
  }
  if (key == "plugin:window|toggle_maximize" || key == "plugin:window|internal_toggle_maximize") {
    toggle_maximize(window);
    return shell::Answer::json("null");
  }
  if (key == "plugin:window|is_maximized")
    return json_bool(maximized(window));
  if (key == "plugin:window|is_minimized")
    return json_bool(minimized(window));
  if (key == "plugin:window|outer_position")
    return outer_position(window);
  return std::nullopt;
}

}  // namespace pellora::native
