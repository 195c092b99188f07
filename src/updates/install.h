// Command `update_install`, the save hand-over of every window, and `update_saved`, each
// window's answer. Before the bundle is touched every window has saved, clipboard capture is
// stopped and the installer holds the writer side of the update lease; any failure before the
// restart undoes the preparation and releases the windows with "update-ended".
//
// The command blocks on a worker; the hand-over step and the restart run on the main thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/main_queue.h"
#include "base/result.h"
#include "updates/check.h"

namespace pellora::updates {

inline constexpr auto kHandoverLimit = std::chrono::seconds(60);

// What the installer needs from the desktop and from other features; app/ supplies them. An
// unset step belongs to a feature that is not there and is skipped.
struct InstallHost {
  MainQueue* main = nullptr;
  // Main thread: the labels of every window that exists now.
  std::function<std::vector<std::string>()> labels;
  // Main thread: an event to every window; fails when it cannot be sent.
  std::function<pellora::Status(std::string_view name, std::string payload)> emit;
  std::function<void()> wake_island;        // main thread
  std::function<void()> quiesce_clipboard;  // worker; returns once capture stopped
  std::function<void()> resume_clipboard;
  std::function<void()> wait_preview;  // takes and gives back the preview state's lock
  // Verifies and installs the package; the package installer unless a test supplies one.
  std::function<Updater<void>(const Release&, const std::string& bytes)> install;
  // Main thread: authorizes the exit and asks the shell to restart.
  std::function<void()> restart;
  std::chrono::milliseconds limit = kHandoverLimit;
};

[[nodiscard]] Result<Status> update_install(Updates& updates, const Feed& feed,
                                            const InstallHost& host, std::string_view label);

// Command `update_saved` {id, saved}: the calling window's answer.
[[nodiscard]] pellora::Status update_saved(Updates& updates, std::string_view label,
                                           std::uint64_t id, bool saved);

}  // namespace pellora::updates
