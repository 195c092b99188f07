// A live agent host for tests: a main thread of its own, a recorder of host events, a store
// that is not open, and a stand-in page that answers "agent-request" through the real agent
// commands. Real sockets in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "agent/agent.h"
#include "agent/bridge.h"
#include "agent/commands.h"
#include "base/main_queue.h"
#include "base/pool.h"
#include "protocol/data_base.h"
#include "shell/commands.h"
#include "shell/events.h"
#include "storage/store.h"

namespace pellora::agent::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs posted jobs, in order, on one thread of its own.
class TestMain : public MainQueue {
 public:
  TestMain() : thread_([this] { loop(); }) {}
  ~TestMain() override {
    {
      std::lock_guard guard(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void post(std::function<void()> job) override {
    {
      std::lock_guard guard(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
  }
  bool on_main_thread() const override { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void loop() {
    std::unique_lock guard(mutex_);
    for (;;) {
      wake_.wait(guard, [&] { return done_ || !jobs_.empty(); });
      if (jobs_.empty())
        return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      guard.unlock();
      job();
      guard.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool done_ = false;
  std::thread thread_;
};

struct Emitted {
  std::string label;
  std::string name;
  std::string payload;
};

class Recorder : public shell::Events {
 public:
  void emit(std::string_view name, std::string payload) override {
    emit_to("*", name, std::move(payload));
  }
  void emit_to(std::string_view label, std::string_view name, std::string payload) override {
    // Notified under the lock: a test that has its event may destroy the recorder at once.
    std::lock_guard guard(mutex_);
    events_.push_back({std::string(label), std::string(name), std::move(payload)});
    ++count_;
    arrived_.notify_all();
  }
  // With `closed` set the window "main" is gone: a delivery at once fails as the desktop's does.
  Status emit_now(std::string_view label, std::string_view name, std::string payload) override {
    if (closed.load())
      return fail("窗口已关闭");
    emit_to(label, name, std::move(payload));
    return {};
  }
  std::atomic<bool> closed{false};
  // The next event, or none within the deadline.
  std::optional<Emitted> next(std::chrono::milliseconds wait = 10s) {
    std::unique_lock guard(mutex_);
    if (!arrived_.wait_for(guard, wait, [&] { return !events_.empty(); }))
      return std::nullopt;
    auto event = std::move(events_.front());
    events_.pop_front();
    return event;
  }
  int count() {
    std::lock_guard guard(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Emitted> events_;
  int count_ = 0;
};

class Host {
 public:
  Host() : Host(storage::Storage::failed("store closed for the test")) {}
  // With a store of the test's own, for requests the host prepares or completes from it.
  explicit Host(std::unique_ptr<storage::Storage> opened)
      : store(std::move(opened)),
        live{.agent = agent,
             .main = main,
             .events = events,
             .store = *store,
             .lease = lease::UpdateLease::create(),
             .import_slot = slot,
             .app_version = "0.1.15",
             .profile = "production"} {
    register_commands(commands, agent, "0.1.15");
  }
  ~Host() {
    agent.stop();
    pool.shutdown();
  }

  // A command as the page sends it; the answer's body, or the failure prefixed with "!".
  std::string call(std::string_view name, std::string body, std::string label = "main") {
    std::promise<shell::Answer> answered;
    auto answer = answered.get_future();
    shell::Call call{std::string(name), std::move(body), false, {std::move(label)}};
    EXPECT_TRUE(commands.dispatch(std::move(call),
                                  [&](shell::Answer a) { answered.set_value(std::move(a)); }));
    auto got = answer.get();
    return got.kind == shell::Answer::Kind::failure ? "!" + got.body : got.body;
  }

  // Waits for the next "agent-request" and resolves it with `outcome` (JSON text); returns
  // the event's payload as sent.
  std::string answer_next(const std::string& outcome) {
    auto event = events.next();
    EXPECT_TRUE(event.has_value());
    if (!event)
      return {};
    EXPECT_EQ(event->label, "main");
    EXPECT_EQ(event->name, "agent-request");
    auto payload = json::parse(event->payload).value();
    std::string id = payload["requestId"].as_string();
    EXPECT_EQ(call("agent_resolve",
                   R"({"requestId":)" + json::write(id) + R"(,"outcome":)" + outcome + "}"),
              "null");
    return event->payload;
  }

  protocol::Request request(protocol::OpKind kind, protocol::Operation::Fields fields = {},
                            std::string suffix = "1") {
    return protocol::Request{1, agent.instance_id() + ":" + suffix, agent.instance_id(),
                             protocol::now() + 60'000, protocol::Operation(kind, fields)};
  }

  Pool pool;
  Agent agent;
  TestMain main;
  Recorder events;
  image::ImportSlot slot;
  std::unique_ptr<storage::Storage> store;
  Live live;
  shell::Commands commands{pool};
};

}  // namespace pellora::agent::testing
