/*
 * Brings up GTK and the web context, keeps them in one heap-allocated State, and takes them down
 * again. start() gives that State's address to the scheme callbacks, so page and command requests
 * reach it without going through Desktop. Work from other threads comes in through post() as
 * main-loop jobs. run() blocks in that loop until quit() has stored the exit code and stopped it.
 */
#include <cstdlib>

#include "native/desktop_state.h"
#include "native/x11.h"

namespace pellora::native {

namespace {

gboolean run_job(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

// Runs as the source's destroy notify, so the job is freed once, whether it ran or its source was
// removed first.
void drop_job(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

Window* Desktop::State::find(std::string_view label) const {
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.get();
}

Window* Desktop::State::find(WebKitWebView* view) const {
  for (const auto& [label, window] : windows) {
    if (window->view == view)
      return window.get();
  }
  return nullptr;
}

// With no listener nothing is prevented. The window may be gone when the listener returns, so it
// is not read after the call.
bool Desktop::State::notify(const Window& window, WindowEventKind kind) {
  bool prevent = false;
  // A copy: the listener may create or close windows.
  if (listener)
    listener(WindowEvent{window.label, kind}, prevent);
  return prevent;
}

Result<std::unique_ptr<Desktop>> Desktop::start(DesktopOptions options, const shell::Assets& assets,
                                                const shell::Permissions& permissions,
                                                shell::Commands& commands) {
  // Five views then share one software renderer instead of five.
  setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
  // WebKit opens an inspector port for this variable; only test runs may have one.
  if (!options.automation)
    unsetenv("WEBKIT_INSPECTOR_SERVER");
  // Must come before gtk_init_check, which opens the display: in a Wayland session GDK could
  // otherwise choose a backend where X11 calls don't apply.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr))
    return fail("无法连接到显示服务器");
  watch_grab_focus();
  auto state = std::make_unique<State>(std::move(options), assets, permissions, commands);
  state->main_thread = std::this_thread::get_id();

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", state->options.webview_dir.c_str(), "base-cache-directory",
      state->options.webview_dir.c_str(), nullptr);
  state->context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // Our pages come from the program itself and are never browsed back to: no page cache, and
  // the smallest memory cache.
  webkit_web_context_set_cache_model(state->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(state->context);
  // With both schemes secure, calls from app pages to ipc are not blocked as mixed content; the
  // CORS registration lets them cross from one scheme to the other.
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
  // Moving the unique_ptr into Desktop below leaves the State at the same address, so this pointer
  // stays valid.
  State* raw = state.get();
  webkit_web_context_register_uri_scheme(
      state->context, "app",
      [](WebKitURISchemeRequest* request, gpointer s) {
        serve_asset(*static_cast<State*>(s), request);
      },
      raw, nullptr);
  webkit_web_context_register_uri_scheme(
      state->context, "ipc",
      [](WebKitURISchemeRequest* request, gpointer s) {
        serve_command(*static_cast<State*>(s), request);
      },
      raw, nullptr);
  if (state->options.automation)
    allow_automation(*state);
  return std::unique_ptr<Desktop>(new Desktop(std::move(state)));
}

Desktop::Desktop(std::unique_ptr<State> state) : state_(std::move(state)) {}

Desktop::~Desktop() {
  // Cleared before the windows go, so that notify() no longer reaches the application during
  // teardown.
  state_->listener = nullptr;
  // Taken out first: destroying a window erases its entry from the map.
  auto windows = std::move(state_->windows);
  state_->windows.clear();
  // The local map still owns the Window structs here, so they outlive their widgets.
  for (auto& [label, window] : windows)
    gtk_widget_destroy(window->window);
  g_clear_object(&state_->context);
}

void Desktop::post(std::function<void()> job) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_job, new std::function<void()>(std::move(job)), drop_job);
}

bool Desktop::on_main_thread() const {
  return std::this_thread::get_id() == state_->main_thread;
}

void Desktop::set_listener(Listener listener) {
  state_->listener = std::move(listener);
}

int Desktop::run() {
  gtk_main();
  return state_->exit_code;
}

void Desktop::quit(int code) {
  state_->exit_code = code;
  gtk_main_quit();
}

}  // namespace pellora::native
