#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "base/main_queue.h"

namespace pellora {
namespace {

// A main thread that has stopped: it throws every job away unrun.
class StoppedQueue final : public MainQueue {
 public:
  void post(std::function<void()> job) override { job = nullptr; }
  bool on_main_thread() const override { return false; }
};

// A main thread that runs each job on a thread of its own.
class ThreadQueue final : public MainQueue {
 public:
  void post(std::function<void()> job) override { std::thread(std::move(job)).detach(); }
  bool on_main_thread() const override { return false; }
};

TEST(CallOnMain, AnswersFromTheMainThreadOrFailsWhenTheJobIsDropped) {
  ThreadQueue running;
  EXPECT_EQ(call_on_main(running, [] { return 42; }), 42);
  StoppedQueue stopped;
  EXPECT_THROW(call_on_main(stopped, [] { return 42; }), std::future_error);
}

}  // namespace
}  // namespace pellora
