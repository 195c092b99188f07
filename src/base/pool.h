// The worker pool on which asynchronous commands and background jobs run. It grows on demand:
// some jobs wait a minute for a page to answer, so a small fixed pool would starve. Idle
// workers retire after a while. Shutdown releases nothing by itself: owners of waits release
// their waiters first, then the pool joins every worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pellora {

class Pool {
 public:
  Pool() = default;
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Runs `job` on a worker, starting a new one when none is idle. After shutdown, drops it.
  void run(std::function<void()> job);
  // Refuses new jobs, finishes the queued ones and joins every worker.
  void shutdown();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace pellora
