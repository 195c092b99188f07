// The process-wide update state, built once at start-up on the main thread (it cannot fail)
// and kept until the process ends. It owns the update lease that every data command holds, the
// published status, the preferences from "updates.json" and the operation lock that lets one
// update operation run at a time. Thread-safe: the status and the preferences have their own
// mutexes; the status lock is taken last and never held across a wait.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/result.h"
#include "lease/update_lease.h"
#include "updates/feed.h"
#include "updates/status.h"

namespace pellora::updates {

// Delivers "update-state" to every window. Called under the status lock, so windows receive the
// changes in the order in which they were made; it must not call back into Updates.
using StatusSink = std::function<void(const Status&)>;

// The operation lock, held: given back when dropped. Movable across threads.
class Operation {
 public:
  explicit Operation(std::atomic<bool>& busy) : busy_(&busy) {}
  Operation(Operation&& other) noexcept : busy_(std::exchange(other.busy_, nullptr)) {}
  Operation& operator=(Operation&&) = delete;
  ~Operation() {
    if (busy_)
      busy_->store(false, std::memory_order_release);
  }

 private:
  std::atomic<bool>* busy_;
};

// The release that the last check found, and its package once a download was verified.
struct PendingUpdate {
  Release release;
  std::optional<std::string> bytes;
};

// The save hand-over of one installation attempt: the windows still to answer.
struct Pending {
  std::set<std::string, std::less<>> awaited;
  std::uint64_t id = 0;
  bool failed = false;
};

enum class RecordState { ended, failed, waiting, answered };

class Updates {
 public:
  // Reads "updates.json" in `data_root`; an unreadable file leaves automatic checks off and
  // reports a configuration error until the switch is set again.
  explicit Updates(const std::filesystem::path& data_root);
  Updates(const Updates&) = delete;
  Updates& operator=(const Updates&) = delete;

  Status status() const;
  // Applies `change`, sends the new status through `sink` and answers a copy of it.
  Status publish(const Change& change, const StatusSink& sink);

  // Preferences in memory; none while "updates.json" is unreadable.
  std::optional<Preferences> preferences() const;
  // Writes the preferences, then takes them into memory. "无法保存更新设置" on failure, and
  // the file and the memory keep the old value.
  [[nodiscard]] pellora::Status persist(std::uint64_t last_check, bool automatic);
  // Persists a new switch with the last check kept (0 while unreadable).
  [[nodiscard]] pellora::Status set_automatic(bool enabled);

  // Set once at quit: every check or download under way ends within a fraction of a second,
  // and a later one ends at once.
  void stop_transfers() { transfers_stopped_ = true; }
  const std::atomic<bool>& transfers_stopped() const { return transfers_stopped_; }

  // The operation lock is only ever tried: a second operation fails at once.
  std::optional<Operation> try_operation();

  // The pending update, behind its own lock; `fn` runs under it.
  template <class F>
  auto with_pending(F&& fn) {
    std::lock_guard lock(pending_mutex_);
    return fn(pending_);
  }
  std::mutex& pending_mutex() { return pending_mutex_; }
  std::optional<PendingUpdate>& pending_locked() { return pending_; }

  // The save-request record (the hand-over's windows).
  std::uint64_t next_request_id() { return ++request_counter_; }
  void open_record(std::set<std::string, std::less<>> labels, std::uint64_t id);
  void end_record();
  RecordState record_state() const;
  // A window's answer: "保存请求已结束" for an older or ended request, "无效保存回执" for a
  // window that was not asked or answered before.
  [[nodiscard]] pellora::Status saved(std::uint64_t id, std::string_view label, bool saved);

  void set_preparing(bool value) { lease_->set_preparing(value); }
  void set_installing(bool value) { lease_->set_installing(value); }

  // Shared with the store's runner and every other holder of data work.
  const std::shared_ptr<lease::UpdateLease>& update_lease() const { return lease_; }
  // Set while an installation is being prepared: no window may be created.
  bool preparing() const { return lease_->preparing(); }
  bool installing() const { return lease_->installing(); }

 private:
  const std::filesystem::path path_;
  const std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  mutable std::mutex preferences_mutex_;
  std::optional<Preferences> preferences_;
  mutable std::mutex status_mutex_;
  Status status_;
  std::atomic<bool> operation_busy_{false};
  std::atomic<bool> transfers_stopped_{false};
  std::mutex pending_mutex_;
  std::optional<PendingUpdate> pending_;
  mutable std::mutex record_mutex_;
  std::optional<Pending> record_;
  std::atomic<std::uint64_t> request_counter_{0};
};

// One reader permit of the update lease, waited for in arrival order; fails with
// "正在安装更新，请稍候。" when an installation holds it. Blocking: call from a worker.
[[nodiscard]] Result<lease::Permit> lease(Updates& updates);

// Command `update_status` (main thread): the current status, for "main" and "settings" only.
[[nodiscard]] Result<Status> update_status(const Updates& updates, std::string_view label);
// Command `update_automatic` (worker): stores the switch and publishes it; "settings" only.
[[nodiscard]] Result<Status> update_automatic(Updates& updates, std::string_view label,
                                              bool enabled, const StatusSink& sink);

}  // namespace pellora::updates
