// The process-wide state of the agent host: this run's instance id, the fair execution lock,
// the pending live requests, the receipts and the two flags the main window's front end sets.
// Created once by start-up, before any command is registered; shared by the connection
// threads and the main thread. `stop` releases every waiter at shutdown; afterwards every
// wait answers at once and no new connection is served.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "base/unique_fd.h"
#include "protocol/host.h"
#include "protocol/messages.h"

namespace pellora::agent {

using SteadyTime = std::chrono::steady_clock::time_point;

// One permit, granted in arrival order (a ticket lock).
class ExecutionLock {
 public:
  // False, without the permit, once stopped.
  bool lock();
  void unlock();
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ = 0;
  std::uint64_t serving_ = 0;
  bool stopped_ = false;
};

// The one-shot reply slot of one live request: filled once, or dropped.
class Reply {
 public:
  // True when this call filled the slot.
  bool fill(protocol::Outcome outcome);
  void drop();
  // The outcome, or none when the deadline passed or the slot was dropped first.
  std::optional<protocol::Outcome> wait_until(SteadyTime deadline);

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::optional<protocol::Outcome> outcome_;
  bool dropped_ = false;
};

// Request id to reply slot; every call holds the mutex for one map operation.
class Pending {
 public:
  // Registers a new slot under `id`; an older one under the same id is dropped. After stop
  // the slot comes back already dropped.
  std::shared_ptr<Reply> open(const std::string& id);
  // Takes the registration out, if any.
  std::shared_ptr<Reply> take(const std::string& id);
  // Removes the registration only while it is still `reply`.
  void forget(const std::string& id, const std::shared_ptr<Reply>& reply);
  void stop();
  std::size_t size();

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Reply>, std::less<>> replies_;
  bool stopped_ = false;
};

class Agent {
 public:
  explicit Agent(std::string instance_id);
  Agent();
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  const std::string& instance_id() const { return instance_id_; }
  ExecutionLock& execution() { return execution_; }
  Pending& pending() { return pending_; }
  protocol::host::Receipts& receipts() { return receipts_; }

  // `agent_ready`: the closing flag first, then the ready flag; wakes a waiting execution.
  void set_ready(bool closing);
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  bool closing() const { return closing_.load(std::memory_order_acquire); }
  // Until the ready flag is set (true), the deadline passes or the host stops (false).
  bool wait_ready(SteadyTime deadline);

  // Connection streams in service, so that stop can end their reads at once.
  // False after stop: the caller closes the stream unserved.
  bool enter(int stream);
  void leave(int stream);
  // Readable when the host stops; the listener polls it beside its socket.
  int stop_signal() const { return stop_event_.get(); }

  // Releases every waiter: the execution lock, the ready wait, the pending replies and the
  // reads of every connection in service.
  void stop();
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }

 private:
  const std::string instance_id_;
  ExecutionLock execution_;
  Pending pending_;
  protocol::host::Receipts receipts_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> closing_{false};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;  // the ready wait and the connection set
  std::condition_variable ready_changed_;
  std::set<int> streams_;
  UniqueFd stop_event_;
};

}  // namespace pellora::agent
