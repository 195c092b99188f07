// The island's lifecycle: it hides the island while another application's full-screen window
// covers its display, puts it back as it was when that window goes, lets the hot key reveal it
// for a while over the full-screen window, and asks the island view to save before the hidden
// state counts as safe.
//
// Main thread only. The runtime drives the desktop through Backend, which app/ connects to the
// motion service; a failing step is returned and leaves the state as far as it got.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_record.h"
#include "base/result.h"
#include "island/action.h"
#include "island/geometry.h"
#include "island/snapshot.h"

namespace pellora::island::lifecycle {

// Published as "lifecycle-state" and answered by lifecycle_status.
struct Status {
  std::uint64_t revision = 0;
  std::optional<std::uint64_t> session;
  std::string phase;  // "normal", "temporary" or "hidden"
  std::string hotkey = "Super+Alt+F9";
  std::string retention;  // "", "active", "waiting-save" or "unavailable"
  std::uint64_t hide_token = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("revision", &Status::revision),
                      json::field("session", &Status::session),
                      json::field("phase", &Status::phase),
                      json::field("hotkey", &Status::hotkey),
                      json::field("retention", &Status::retention),
                      json::field("hideToken", &Status::hide_token)};
  }
};

// The frontmost window of another application over the island's display.
struct Cover {
  std::uint32_t pid = 0;
  std::uint32_t window = 0;
  geometry::Rect frame;
};

// A window covers the display when each of its sides lies within one point of the display's.
bool covers(const geometry::Rect& display, const geometry::Rect& window);

struct Backend {
  std::function<Result<geometry::Rect>()> screen;  // the island's display frame
  std::function<std::optional<Cover>(const geometry::Rect& display)> foreground;
  std::function<Result<motion::Snapshot>()> snapshot;
  std::function<pellora::Status(const motion::Snapshot&)> restore;  // also shows the island
  std::function<pellora::Status(bool hidden)> visibility;
  // motion::handle with the runtime's hidden flag.
  std::function<pellora::Status(const motion::Action&, bool hidden)> handle;
  std::function<bool()> expanded;
  std::function<pellora::Status()> focus_main;  // the keys, then "lifecycle-focus"
  std::function<void(std::string_view name, std::string payload)> emit;
  std::function<void()> cancel_link_prompt;         // may be empty
  std::function<pellora::Status()> dismiss_search;  // with reset; may be empty
};

// Where a mouse press goes. `own` is the label of our window under it ("" for an unlabelled
// one, such as a popup of the input method), none over another application. While a clipboard
// session lasts, a press anywhere but in the clipboard window or a popup ends it and goes no
// further. While the search window is open, a press outside all our windows or in the island or
// settings window asks it to close; otherwise a press outside collapses the open, docked
// island, never a hidden one (`outside_marker` 0).
enum class PressRoute { ignore, end_clipboard, search_outside, island_outside };
PressRoute route_press(const std::optional<std::string>& own, bool clipboard_open,
                       bool search_visible, bool hidden, std::uint64_t outside_marker);

enum class Intercept { pass, swallow };

class Runtime {
 public:
  explicit Runtime(Backend backend) : b_(std::move(backend)) {}

  pellora::Status reconcile();
  pellora::Status publish();
  // The hot key and the system actions; `force` is set for "toggle", not for "reveal".
  pellora::Status entry(bool force);
  pellora::Status toggle(bool focus);
  // Every motion action but "ready" passes here first, once the runtime exists.
  Result<Intercept> intercept(const motion::Action& action, std::uint64_t outside_marker);
  void saved(std::uint64_t token);
  void idle();
  pellora::Status drag(bool active);
  // Work is on its way to the island view: a save confirmation of an older token is refused.
  void wake();

  Status status() const;
  bool hidden() const { return hidden_; }
  bool temporary() const { return temporary_; }

 private:
  pellora::Status hide();
  void retain(const char* retention);

  Backend b_;
  std::string retention_;
  std::uint64_t hide_token_ = 0;
  std::optional<motion::Snapshot> session_snapshot_;
  std::uint64_t session_id_ = 0;
  Cover cover_;
  std::optional<motion::Snapshot> drag_snapshot_;
  std::uint64_t sessions_ = 0;
  std::uint64_t revisions_ = 0;
  bool temporary_ = false;
  bool hidden_ = false;
};

}  // namespace pellora::island::lifecycle
