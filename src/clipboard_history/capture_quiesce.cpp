// Stopping the capture for the exit or an update, and starting it again when they don't go on.
#include <thread>

#include "clipboard_history/capture.h"
#include "clipboard_history/capture_shared.h"
#include "platform/status_file.h"

namespace pellora::clipboard_history {

namespace {

constexpr auto kDrainWait = std::chrono::seconds(2);
constexpr auto kDrainTick = std::chrono::milliseconds(10);

}  // namespace

void Service::quiesce() {
  const std::uint64_t cancelled_before = status().cancelled;
  {
    std::lock_guard guard(service_lock_);
    shared_->depth.fetch_add(1);
    shared_->accepting = false;
  }
  if (n_.cancel_window)
    n_.cancel_window();
  const auto until = std::chrono::steady_clock::now() + kDrainWait;
  while (shared_->pending.load() != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kDrainTick);
  // From here every job still queued or running is stale.
  shared_->generation.fetch_add(1);
  if (n_.finish_operations)
    n_.finish_operations();
  std::lock_guard hold(shared_->history_lock);
  std::uint64_t cancelled_now = 0;
  {
    std::lock_guard guard(shared_->status_lock);
    shared_->status.cancelled += shared_->pending.load();
    cancelled_now = shared_->status.cancelled;
  }
  if (cancelled_now != cancelled_before)
    (void)platform::fs::write_status(
        n_.data_root, "clipboard-history.txt",
        "Shutdown cancelled pending clipboard work; committed history retained.\n");
}

void Service::resume() {
  std::lock_guard guard(service_lock_);
  const std::uint64_t depth = shared_->depth.load();
  if (depth > 0)
    shared_->depth.store(depth - 1);
  if (depth <= 1)
    shared_->accepting = true;
}

}  // namespace pellora::clipboard_history
