// The desktop: GTK on X11, one WebKit context, and a window with one web view per label.
// Pages are served from app://localhost out of the embedded asset table; their commands arrive
// on ipc://localhost, are checked against the window's grants and go to the command table.
//
// Owned by app/ for the life of the process. Every window operation runs on the main thread;
// post() and the Events calls may come from any thread. Closing a window forgets its label.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/main_queue.h"
#include "base/result.h"
#include "shell/assets.h"
#include "shell/commands.h"
#include "shell/events.h"
#include "shell/permissions.h"

namespace pellora::native {

// Logical points, origin at the top-left of the first screen, y downward.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Rect&) const = default;
};

enum class WindowEventKind {
  resized,
  moved,
  close_requested,
  destroyed,
  focus_gained,
  focus_lost,
  scale_changed,
};

inline constexpr int kActiveSettingsLevel = 28;

struct WindowEvent {
  std::string label;
  WindowEventKind kind;
};

struct WindowSpec {
  std::string label;
  std::string route;  // "index.html?window=..." on app://localhost
  std::string title;
  int width = 520;
  int height = 520;
  int min_width = 420;
  int min_height = 400;
  // Borderless, transparent, above others, not resizable, off the task bar, no focus on map.
  bool floating = false;
  // Undecorated and resizable; the page draws its own buttons and drag regions.
  bool settings_frame = false;
  bool centred = true;
  // Whether the window may take keyboard focus (the island clears it while collapsed).
  bool accepts_key = true;
  // Stacking among our windows: a higher level stays above a lower one. A settings frame is
  // raised to kActiveSettingsLevel while it has the focus.
  int level = 0;
  // The web view's own drop handling; off where a native drop target replaces it.
  bool view_drops = true;
  std::optional<std::array<std::uint8_t, 4>> background;  // RGBA
  // Runs at the start of every document of the window, before its styles.
  std::string document_script;
  // The view stays empty until the first load(): a window that is rarely shown costs the web
  // process nothing until then. Events for it are dropped meanwhile, since nothing listens.
  bool load_later = false;
};

struct DesktopOptions {
  std::string webview_dir;  // the web views' data folder, shared by all windows
  std::string policy;       // the Content-Security-Policy of HTML pages
  std::string version;      // answered to the settings window's version query
  std::string window_icon;  // PNG for every window without an icon of its own; may be empty
  bool automation = false;  // allows a WebDriver session to attach; opens no port itself
  // Whether a navigation to `address` stays inside the application.
  std::function<bool(std::string_view address)> navigation_allowed;
};

class Desktop : public MainQueue, public shell::Events {
 public:
  // Initialises GTK on X11 and the web context. Fails without a display.
  static Result<std::unique_ptr<Desktop>> start(DesktopOptions options, const shell::Assets& assets,
                                                const shell::Permissions& permissions,
                                                shell::Commands& commands);
  ~Desktop() override;

  void post(std::function<void()> job) override;
  bool on_main_thread() const override;

  void emit(std::string_view name, std::string payload) override;
  void emit_to(std::string_view label, std::string_view name, std::string payload) override;
  Status emit_now(std::string_view label, std::string_view name, std::string payload) override;

  // Window events, delivered on the main thread. For close_requested, setting `prevent`
  // keeps the window open.
  using Listener = std::function<void(const WindowEvent&, bool& prevent)>;
  void set_listener(Listener listener);

  // Builds the window hidden and unfocused. Fails for a label in use.
  Status create_window(const WindowSpec& window_spec);
  bool has_window(std::string_view label) const;
  // Starts loading a window's page that was built with `load_later`; a page loaded or loading
  // already is left as it is.
  Status load(std::string_view label);
  bool loaded(std::string_view label) const;
  // The labels of every window that exists now, in label order.
  std::vector<std::string> labels() const;
  bool visible(std::string_view label) const;
  Status show(std::string_view label);
  Status hide(std::string_view label);
  // Asks to close, as the window manager would: the listener sees close_requested first.
  Status request_close(std::string_view label);
  // Destroys the window without asking; the listener sees destroyed and the label is free.
  Status destroy(std::string_view label);
  bool minimized(std::string_view label) const;
  Status unminimize(std::string_view label);
  // Takes keyboard focus without waiting for it (focus is asynchronous on X11; ask focused()
  // later). Remembers the foreign window that had the focus before.
  Status focus(std::string_view label);
  bool focused(std::string_view label) const;
  // Hands the focus back to the foreign window that had it before our last focus(), as a
  // pager would; fails when there is none or it is gone.
  Status return_focus();
  void set_accepts_key(std::string_view label, bool accepts);
  // Refuses a width or height below 1 ("无效的窗口尺寸") before it looks for the window.
  Status place(std::string_view label, Rect rect);
  Result<Rect> bounds(std::string_view label) const;
  // Lets the window manager move the window with the last press in its page, which must be the
  // button still held; fails when the page has had no press.
  Status begin_move(std::string_view label);
  Result<double> scale(std::string_view label) const;
  // "light" or "dark", from the desktop theme.
  Result<std::string> theme(std::string_view label) const;

  // Runs the main loop until quit(); returns the code given there.
  int run();
  void quit(int code);

  struct State;
  // The toolkit state, for the desktop layer's own files only.
  State& state() const { return *state_; }

 private:
  explicit Desktop(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace pellora::native
