/*
 * Translates desktop window events and page close requests into calls on the services that happen
 * to exist. on_window_event hands close requests to on_close_requested, which sets prevent where a
 * window must be hidden, dismissed or saved first; its later checks cover focus, size and scale.
 * close_window serves the pages instead and reports through its return value.
 */
#include "app/window_policy.h"

#include "app/system_wiring.h"
#include "base/json.h"

namespace pellora::app {

namespace {

using Kind = native::WindowEventKind;

// A lab island with spring motion leaves through its exit step; without it the program ends.
void lab_island_exit(Services& services) {
  if (shell::island_motion_enabled(services.args) && services.motion)
    island_exit(services);
  else
    services.desktop->quit(0);
}

// Sets prevent to true or leaves it alone. Outside normal mode a preview matches no branch, so it
// closes without handing focus back.
void on_close_requested(Services& services, const std::string& label, bool& prevent) {
  if (label == "search") {
    // The view closes itself when its session is still the current one.
    prevent = true;
    if (services.search)
      (void)services.search->outside(true, services.search->session());
  } else if (label == "clipboard") {
    prevent = true;
    if (services.clipboard_window)
      services.clipboard_window->cancel();
    (void)services.desktop->hide(label);
  } else if (label == "preview" && services.normal) {
    // The page resets itself and answers with close_window.
    prevent = true;
    if (services.preview)
      services.preview->request_close(true);
  } else if (label == "main" && services.normal) {
    prevent = true;
    // The payload is JSON text, so this is a JSON null.
    services.desktop->emit("storage-exit-request", "null");
  } else if (label == "main") {
    prevent = true;
    lab_island_exit(services);
  } else if (label != "preview" && services.desktop->focused(label)) {
    // The window really closes; the keys it had go back to the island, when it is open.
    return_main_focus(services);
  }
}

}  // namespace

void on_window_event(Services& services, const native::WindowEvent& event, bool& prevent) {
  bool leaves = event.kind == Kind::close_requested || event.kind == Kind::destroyed ||
                event.kind == Kind::focus_lost;
  // One closing window can raise several of these kinds, so recording may be cancelled more than
  // once.
  if (event.label == "settings" && leaves)
    services.system.cancel_shortcut_recording();
  if (event.kind == Kind::close_requested)
    on_close_requested(services, event.label, prevent);
  if (event.label == "clipboard" && services.clipboard_window) {
    if (event.kind == Kind::focus_lost)
      services.clipboard_window->blurred();
    else if (event.kind == Kind::resized)
      services.clipboard_window->resized();
  }
  if (event.label == "search" && event.kind == Kind::focus_lost && services.search)
    services.search->blurred();
  if (event.label == "main" && event.kind == Kind::scale_changed && services.motion &&
      shell::island_enabled(services.args))
    services.motion->scale_changed(shell::island_motion_enabled(services.args));
  if (event.label == "main" && event.kind == Kind::focus_lost) {
    services.desktop->emit("shell-capture-focus", "null");
  }
}

void return_main_focus(Services& services) {
  if (!services.desktop->has_window("main") || !services.motion || !services.motion->expanded())
    return;
  // Without a lifecycle the island counts as not hidden.
  if (services.lifecycle && services.lifecycle->hidden())
    return;
  // to_text quotes and escapes the message, which keeps the payload valid JSON.
  if (auto done = services.motion->focus_main("shell-return-focus"); !done)
    services.desktop->emit("island-error", json::to_text(done.error()));
}

Status close_window(Services& services, const shell::Caller& caller,
                    std::optional<std::pair<std::uint64_t, bool>> preview) {
  // A preview that sends no pair, or has no preview service, falls through to the plain close
  // request below.
  if (caller.label == "preview" && preview && services.preview)
    return services.preview->hide(preview->first, preview->second);
  // The main window never reaches that request: it asks for the exit in normal mode and leaves the
  // lab island otherwise.
  if (caller.label == "main") {
    if (services.normal) {
      services.system.emit_awake("storage-exit-request");
      return {};
    }
    lab_island_exit(services);
    return {};
  }
  return services.desktop->request_close(caller.label);
}

}  // namespace pellora::app
