// The copied-link prompt of the running island: the model, its clipboard baseline, the edge at
// which it can show, and the timers that end an offer. The runtime exists between the island
// lifecycle's start and its stop; outside that every step does nothing.
//
// Owned by app/ for the whole run. Every member but the commands runs on the main thread; the
// commands reach it by posting there and waiting. The destructor ends the timer thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/main_queue.h"
#include "base/result.h"
#include "link_prompt/model.h"
#include "shell/commands.h"
#include "shell/events.h"

namespace pellora::link_prompt {

struct Neighbours {
  MainQueue* main = nullptr;
  shell::Events* events = nullptr;
  std::filesystem::path data_root;
  bool normal = true;
  // The clipboard's change count; 0 without a clipboard.
  std::function<std::uint32_t()> sequence;
  // Shows or hides the island's card; false when the island was busy and the call should retry.
  std::function<Result<bool>(bool show)> link_card;
  // Whether the island's window is on screen.
  std::function<bool()> main_visible;
};

class Prompt {
 public:
  explicit Prompt(Neighbours neighbours);
  ~Prompt();

  void start();
  void teardown();
  void cancel();
  void collection_started();
  void collection_done();
  // A new clipboard change: whether its text should come back, and its ticket.
  std::pair<bool, std::uint64_t> interested(std::uint32_t change_count);
  // The copied text of a wanted change that is still the clipboard's newest.
  void feed(std::uint64_t ticket, const std::string& text);
  // The edge of a visible, collapsed, docked island after each presentation, or none.
  void rebaseline(std::optional<Edge> edge);
  void publish();

  // Bodies of the page's commands; any thread but the main one.
  [[nodiscard]] Result<Status> status_command(const std::string& label);
  [[nodiscard]] Result<Status> configure_command(const std::string& label, bool enabled);
  [[nodiscard]] pellora::Status click_command(const std::string& label, std::uint64_t generation,
                                              Click action);
  [[nodiscard]] pellora::Status collection_done_command(const std::string& label);

 private:
  struct Runtime {
    Model model;
    std::chrono::steady_clock::time_point clock;
    std::optional<std::uint64_t> armed;
    std::uint64_t pending_collections = 0;
    std::int64_t baseline = 0;
  };

  std::uint64_t now() const;
  std::optional<Edge> edge() const;
  pellora::Status apply(bool enabled);
  // Runs `step` on the main thread `delay` from now.
  void after(std::chrono::milliseconds delay, std::function<void()> step);
  void run_timers();
  template <class F>
  auto on_ui(F&& step) -> std::invoke_result_t<F>;

  Neighbours n_;
  std::optional<Runtime> runtime_;
  bool in_use_ = false;
  bool retry_ = false;
  std::optional<Edge> edge_;
  std::mutex configure_;

  std::mutex timer_lock_;
  std::condition_variable timer_wake_;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timers_;
  bool stopping_ = false;
  std::thread timer_thread_;
};

// Registers link_status, link_configure, link_click and link_collection_done.
void register_commands(shell::Commands& commands, Prompt& prompt);

}  // namespace pellora::link_prompt
