// The road from any thread to the main thread, where every window, view and native call runs.
// The desktop layer supplies the queue; features depend only on this interface.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

namespace pellora {

class MainQueue {
 public:
  virtual ~MainQueue() = default;
  // Queues `job` for the main thread's next turn. Never runs it inline.
  virtual void post(std::function<void()> job) = 0;
  virtual bool on_main_thread() const = 0;
};

// Runs `fn` on the main thread and returns its value: at once when called there, otherwise by
// posting and waiting. Must never be called from the main thread's own waits. Throws
// std::future_error when the queue drops the job without running it (at shutdown).
template <class F>
auto call_on_main(MainQueue& queue, F&& fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (queue.on_main_thread())
    return fn();
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
  auto done = task->get_future();
  // Only the posted job holds the task: a queue that drops the job unrun breaks the promise,
  // so the wait ends with std::future_error instead of hanging.
  queue.post([task = std::move(task)] { (*task)(); });
  return done.get();
}

}  // namespace pellora
