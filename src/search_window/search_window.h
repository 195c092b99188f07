// The search window's process-wide state: one session number that only grows, the visible flag,
// the pending show and the table of requests waiting for the main window's answer.
//
// Built once by app/ and kept for the whole run. open(), ready(), request() and resize() run on
// the blocking pool and reach the main thread through `Desk::main`; close(), resolve(),
// dismiss(), outside() and position() run on the main thread. A failed open or ready dismisses
// the window and ends the session it had started. The window, once made, is never destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/main_queue.h"
#include "base/result.h"
#include "island/placement.h"
#include "native/desktop.h"
#include "search_window/placement.h"
#include "search_window/records.h"
#include "shell/call.h"

namespace pellora::search_window {

inline constexpr std::string_view kLabel = "search";
inline constexpr std::chrono::milliseconds kReplyDeadline{30'000};
inline constexpr std::chrono::milliseconds kBlurCheck{150};

// What the search window needs of the desktop and of the island; app/ supplies each one.
// Every function but `later` and `main` runs on the main thread.
struct Desk {
  MainQueue* main = nullptr;
  std::function<bool(std::string_view label)> exists;
  std::function<Status()> create;  // the window factory's route for "search"
  std::function<Result<native::Rect>(std::string_view label)> bounds;
  std::function<Result<island::placement::Displays>()> displays;
  std::function<Status(native::Rect)> move;
  std::function<Status()> show_and_focus;
  std::function<Status()> hide;
  std::function<bool(std::string_view label)> focused;
  // Sends an event to one window, or to every window when the label is empty.
  std::function<void(std::string_view label, std::string_view name, std::string payload)> emit;
  std::function<bool()> island_expanded;
  std::function<bool()> island_hidden;  // the lifecycle keeps the island out of sight
  std::function<Status()> focus_main;
  // Draws the material plane behind the panel; answers "black", "glass" or "liquid".
  std::function<Result<std::string>()> material;
  // Runs `job` on the main thread after `delay`.
  std::function<void(std::chrono::milliseconds delay, std::function<void()> job)> later;
};

class SearchWindow {
 public:
  explicit SearchWindow(Desk desk, std::chrono::milliseconds reply_deadline = kReplyDeadline)
      : desk_(std::move(desk)), reply_deadline_(reply_deadline) {}

  // The six commands, with the caller's label checked here.
  Status open(const shell::Caller& caller, std::optional<Anchor> anchor,
              std::optional<std::string> archive);
  Result<std::optional<Show>> ready(const shell::Caller& caller);
  Status request(const shell::Caller& caller, Action action);
  Status resolve(const shell::Caller& caller, std::uint64_t id, const Outcome& outcome);
  Result<std::string> resize(const shell::Caller& caller, bool details, std::uint64_t expected);
  Status close(const shell::Caller& caller, bool reset, bool focus,
               std::optional<std::uint64_t> expected);

  // Hides the window and ends its session; hands the focus back to the island when asked.
  Status dismiss(bool reset, bool focus);
  // Asks the view to close itself; hides nothing by itself.
  Status outside(bool focus, std::uint64_t session);
  Status position(bool details, bool from_main, std::optional<Anchor> anchor);
  // The window lost the focus: 150 ms later, unless it or the image preview has it again,
  // the view is asked to close.
  void blurred();
  // The island's material or theme changed: an open window redraws its plane and tells its view
  // ("search-material"); a hidden one draws it on its next resize. Main thread.
  void restyle();

  bool active() const { return visible_.load(); }
  std::uint64_t session() const { return session_.load(); }
  // Drops every waiting request ("便笺响应中断"); for shutdown.
  void drop_requests();

 private:
  Status open_on_main(std::optional<Anchor> anchor, bool& created);
  void close_session(std::uint64_t expected);
  bool send_request(const Request& request);

  Desk desk_;
  std::chrono::milliseconds reply_deadline_;
  std::mutex open_lock_;  // serialises open and ready
  std::mutex show_mutex_;
  std::optional<std::string> pending_show_;
  std::atomic<std::uint64_t> request_counter_{0};
  std::atomic<std::uint64_t> session_{0};
  std::mutex requests_mutex_;
  std::map<std::uint64_t, std::promise<Outcome>> pending_;
  std::atomic<bool> visible_{false};
};

}  // namespace pellora::search_window
