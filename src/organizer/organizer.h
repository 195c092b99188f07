// The hand-over of organization changes from the settings window to the main window, which
// owns the open pages and their unsaved edits and so applies every change itself.
//
// One request waits at a time, in a slot guarded by a mutex that is never held across a wait.
// `request` runs on a pool thread and blocks for at most the answer time; `resolve` runs on the
// main thread. A request that times out leaves the slot empty; a late answer is then ignored.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_record.h"
#include "base/main_queue.h"
#include "base/result.h"
#include "shell/call.h"
#include "shell/events.h"
#include "storage/organization.h"

namespace pellora::organizer {

// The main window's answer, and the result of `organization_request`.
struct Outcome {
  std::optional<std::string> undo;
  std::optional<std::string> error;

  static constexpr auto json_fields() {
    return std::tuple{json::field("undo", &Outcome::undo), json::field("error", &Outcome::error)};
  }
};

// The payload of "organization-request" to the main window.
struct Request {
  std::uint64_t id = 0;
  storage::organization::Change change;

  static constexpr auto json_fields() {
    return std::tuple{json::field("id", &Request::id), json::field("change", &Request::change)};
  }
};

// What the organizer needs from the desktop and the island; app/ supplies them. An unset
// island step is skipped (wake) or answered as not ready (focus).
struct Neighbours {
  MainQueue* main = nullptr;
  shell::Events* events = nullptr;
  std::function<bool(std::string_view label)> window_exists;
  std::function<void()> wake_island;
  std::function<Status()> focus_island;
};

inline constexpr auto kAnswerTime = std::chrono::seconds(30);

class Organizer {
 public:
  explicit Organizer(std::chrono::milliseconds answer_time = kAnswerTime)
      : answer_time_(answer_time) {}
  Organizer(const Organizer&) = delete;
  Organizer& operator=(const Organizer&) = delete;

  // Main thread, before the first window exists.
  void connect(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  [[nodiscard]] Result<Outcome> request(const shell::Caller& caller,
                                        const storage::organization::Change& change);
  [[nodiscard]] Status resolve(const shell::Caller& caller, std::uint64_t id, Outcome outcome);
  [[nodiscard]] Status focus(const shell::Caller& caller);

 private:
  struct Slot {
    std::uint64_t id = 0;
    std::shared_ptr<std::promise<Outcome>> reply;
  };
  [[nodiscard]] Status deliver(const Request& request);
  void release(std::uint64_t id);

  std::chrono::milliseconds answer_time_;
  Neighbours neighbours_;
  std::atomic<std::uint64_t> counter_{0};
  std::mutex mutex_;
  std::optional<Slot> pending_;
};

}  // namespace pellora::organizer
