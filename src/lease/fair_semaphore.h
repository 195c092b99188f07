// A counting semaphore that grants strictly in arrival order: a request that cannot be served at
// once queues, permits given back go to the head of the queue first, and nobody overtakes a
// waiting request, however few permits it needs. Any thread may give permits back, so they can
// cross threads. Thread-safe; waits block the calling thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

namespace pellora::lease {

class FairSemaphore {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FairSemaphore(std::uint32_t permits) : available_(permits) {}
  FairSemaphore(const FairSemaphore&) = delete;
  FairSemaphore& operator=(const FairSemaphore&) = delete;

  // Waits without limit for `count` permits.
  void acquire(std::uint32_t count);
  // Waits until `deadline` at most. On giving up the request leaves the queue, and those
  // behind it are served as if it had never come.
  bool acquire_until(std::uint32_t count, Clock::time_point deadline);
  void release(std::uint32_t count);

  // Requests waiting in the queue, for diagnostics and tests.
  std::size_t queued() const;

 private:
  struct Waiter {
    std::uint32_t count;
    bool granted = false;
    std::condition_variable wake;
  };

  // Grants the head of the queue while enough permits are free.
  void serve();

  mutable std::mutex mutex_;
  std::list<Waiter*> queue_;
  std::uint32_t available_;
};

}  // namespace pellora::lease
