/*
 * Runs queued jobs on threads that are added on demand, with all shared state guarded by one
 * mutex. run queues a job and either wakes an idle worker or starts another. Each worker loops in
 * work until shutdown, or a long idle spell, ends it.
 */
#include "base/pool.h"

#include <chrono>

namespace pellora {

namespace {
constexpr auto kIdleRetirement = std::chrono::seconds(30);
}

Pool::~Pool() {
  shutdown();
}

void Pool::run(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (stopping_)
    return;
  jobs_.push_back(std::move(job));
  // A woken worker stays counted in idle_ until it retakes the mutex, so earlier unclaimed jobs
  // are set against it: with idle_ 1 and one job already waiting, 1 > 1 fails and a thread starts.
  if (idle_ > jobs_.size() - 1) {
    wake_.notify_one();
    return;
  }
  workers_.emplace_back([this] { work(); });
}

void Pool::shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Taken out under the lock but joined outside it, since exiting workers need the mutex.
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (auto& w : workers) {
    if (w.get_id() == std::this_thread::get_id()) {
      w.detach();
    } else if (w.joinable()) {
      w.join();
    }
  }
}

void Pool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
      continue;
    }
    if (stopping_)
      return;
    ++idle_;
    bool woke =
        wake_.wait_for(lock, kIdleRetirement, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (!woke) {
      // Retire: leave the thread object for shutdown to join, or detach when nobody will.
      for (auto it = workers_.begin(); it != workers_.end(); ++it) {
        if (it->get_id() == std::this_thread::get_id()) {
          it->detach();
          workers_.erase(it);
          break;
        }
      }
      return;
    }
  }
}

}  // namespace pellora
