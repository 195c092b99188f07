/*
 * Lets threads wait for their turn, for readiness and for replies, and ends those waits at
 * shutdown. A caller takes the execution lock, opens a slot in `Pending` and sleeps on its
 * `Reply`; another thread takes the slot by id and fills it. Each class guards its state with its
 * own mutex and notifies after releasing it. `Agent::stop` sets its own flag first, then passes
 * the stop on.
 */
#include "agent/agent.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/ids.h"

namespace pellora::agent {

bool ExecutionLock::lock() {
  // With `serving_` at 3, the holder of ticket 3 runs while 4 and 5 sleep. A caller that gets
  // false holds no permit and must not unlock.
  std::unique_lock guard(mutex_);
  std::uint64_t ticket = next_++;
  turn_.wait(guard, [&] { return stopped_ || serving_ == ticket; });
  return !stopped_;
}

void ExecutionLock::unlock() {
  {
    std::lock_guard guard(mutex_);
    ++serving_;
  }
  // Each waiter waits for its own number, so waking just one could wake the wrong thread and leave
  // the next in line asleep.
  turn_.notify_all();
}

void ExecutionLock::stop() {
  {
    std::lock_guard guard(mutex_);
    stopped_ = true;
  }
  turn_.notify_all();
}

bool Reply::fill(protocol::Outcome outcome) {
  {
    std::lock_guard guard(mutex_);
    if (outcome_ || dropped_)
      return false;
    outcome_ = std::move(outcome);
  }
  done_.notify_all();
  return true;
}

void Reply::drop() {
  {
    std::lock_guard guard(mutex_);
    dropped_ = true;
  }
  done_.notify_all();
}

std::optional<protocol::Outcome> Reply::wait_until(SteadyTime deadline) {
  std::unique_lock guard(mutex_);
  done_.wait_until(guard, deadline, [&] { return outcome_ || dropped_; });
  return outcome_;
}

std::shared_ptr<Reply> Pending::open(const std::string& id) {
  auto reply = std::make_shared<Reply>();
  std::shared_ptr<Reply> older;
  {
    std::lock_guard guard(mutex_);
    if (stopped_) {
      reply->drop();
      return reply;
    }
    auto& slot = replies_[id];
    older = std::exchange(slot, reply);
  }
  // Dropped after the map's mutex is released, so the two mutexes are never nested here.
  if (older)
    older->drop();
  return reply;
}

std::shared_ptr<Reply> Pending::take(const std::string& id) {
  std::lock_guard guard(mutex_);
  auto found = replies_.find(id);
  if (found == replies_.end())
    return nullptr;
  auto reply = std::move(found->second);
  replies_.erase(found);
  return reply;
}

void Pending::forget(const std::string& id, const std::shared_ptr<Reply>& reply) {
  std::lock_guard guard(mutex_);
  auto found = replies_.find(id);
  // A newer request may have reused the id; erasing its slot would leave its answer nowhere to go.
  if (found != replies_.end() && found->second == reply)
    replies_.erase(found);
}

void Pending::stop() {
  std::map<std::string, std::shared_ptr<Reply>, std::less<>> dropped;
  {
    std::lock_guard guard(mutex_);
    stopped_ = true;
    dropped.swap(replies_);
  }
  for (auto& [id, reply] : dropped)
    reply->drop();
}

std::size_t Pending::size() {
  std::lock_guard guard(mutex_);
  return replies_.size();
}

Agent::Agent(std::string instance_id)
    : instance_id_(std::move(instance_id)), stop_event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Agent::Agent() : Agent(new_id()) {}

void Agent::set_ready(bool closing) {
  closing_.store(closing, std::memory_order_seq_cst);
  {
    // Set under the mutex, or a waiter between its check and its sleep would miss the wake-up.
    std::lock_guard guard(mutex_);
    ready_.store(true, std::memory_order_seq_cst);
  }
  ready_changed_.notify_all();
}

bool Agent::wait_ready(SteadyTime deadline) {
  std::unique_lock guard(mutex_);
  ready_changed_.wait_until(guard, deadline, [&] { return ready() || stopped(); });
  return ready() && !stopped();
}

// Shares the mutex with `stop`, so a stream is either refused here or shut down there.
bool Agent::enter(int stream) {
  std::lock_guard guard(mutex_);
  if (stopped())
    return false;
  streams_.insert(stream);
  return true;
}

// Must come before the stream is closed: the system may reuse the number, and `stop` would then
// shut down a stranger.
void Agent::leave(int stream) {
  std::lock_guard guard(mutex_);
  streams_.erase(stream);
}

void Agent::stop() {
  {
    std::lock_guard guard(mutex_);
    stopped_.store(true, std::memory_order_release);
    // The streams stay open (their tasks close them); shutting them down ends every read.
    for (int stream : streams_)
      ::shutdown(stream, SHUT_RDWR);
  }
  ready_changed_.notify_all();
  execution_.stop();
  pending_.stop();
  std::uint64_t one = 1;
  if (stop_event_)
    (void)!::write(stop_event_.get(), &one, sizeof one);
}

}  // namespace pellora::agent
