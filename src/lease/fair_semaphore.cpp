#include "lease/fair_semaphore.h"

#include <algorithm>

namespace pellora::lease {

void FairSemaphore::serve() {
  while (!queue_.empty() && queue_.front()->count <= available_) {
    Waiter* head = queue_.front();
    queue_.pop_front();
    available_ -= head->count;
    head->granted = true;
    head->wake.notify_one();
  }
}

void FairSemaphore::acquire(std::uint32_t count) {
  acquire_until(count, Clock::time_point::max());
}

bool FairSemaphore::acquire_until(std::uint32_t count, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (queue_.empty() && count <= available_) {
    available_ -= count;
    return true;
  }
  Waiter me{count};
  queue_.push_back(&me);
  auto granted = [&] { return me.granted; };
  if (deadline == Clock::time_point::max()) {
    me.wake.wait(lock, granted);
    return true;
  }
  if (me.wake.wait_until(lock, deadline, granted))
    return true;
  queue_.remove(&me);
  serve();
  return false;
}

void FairSemaphore::release(std::uint32_t count) {
  std::lock_guard lock(mutex_);
  available_ += count;
  serve();
}

std::size_t FairSemaphore::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace pellora::lease
