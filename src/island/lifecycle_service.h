// The lifecycle on the desktop: one runtime from the island view's "ready" to the exit step,
// with the screen watch and the press watch that feed it. Built by app/ in normal mode.
//
// Main thread only; the commands reach it by posting. A screen change that arrives while the
// runtime is in use is dropped: the next one reconciles again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "island/lifecycle.h"
#include "island/motion.h"
#include "shell/commands.h"

namespace pellora::island::lifecycle {

// Neighbours further down the start-up order; each may be left empty.
struct Neighbours {
  std::function<void()> cancel_link_prompt;
  std::function<pellora::Status()> dismiss_search;  // with reset, without focus
  std::function<bool()> search_visible;
  std::function<void()> search_outside;             // with the search window's current session
  std::function<void(bool hidden)> hidden_changed;  // after every publish
  // A press in another application, island open or not: closes the clipboard window or the
  // image preview and answers true when it did, and the press then goes no further.
  std::function<bool()> pressed_outside;
  std::function<bool()> clipboard_open;  // a clipboard session's window is shown
  std::function<void()> end_clipboard;
};

class Service {
 public:
  Service(motion::Motion& motion, shell::Events& events, bool agent_start, Neighbours n = {});
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Before every motion action: answers whether the action was swallowed. "ready" starts the
  // watches and the runtime.
  Result<bool> intercept(const motion::Action& action);
  // The system actions "toggle" (forced) and "reveal"; fails before the island is ready.
  pellora::Status system_action(std::string_view action);
  Result<Status> status() const;
  void saved(std::uint64_t token);
  void idle();
  pellora::Status drag(bool active);
  void wake();
  // The exit step: both watches end and the runtime is dropped, its session not restored.
  void stop();
  bool hidden() const { return runtime_ && runtime_->hidden(); }

 private:
  pellora::Status start();
  void changed(bool immediate);
  void pressed(const std::optional<std::string>& own);
  Backend backend();

  motion::Motion& motion_;
  shell::Events& events_;
  bool agent_start_;
  Neighbours n_;
  std::optional<Runtime> runtime_;
  bool busy_ = false;
};

// lifecycle_status, lifecycle_saved, lifecycle_idle and lifecycle_drag, for the main window.
// Without a service (a run whose lifecycle is switched off) each answers as before its runtime
// exists.
void register_commands(shell::Commands& commands, Service* service, MainQueue& main);

inline constexpr const char* kNotStarted = "Start with --poc-05 and wait for ready";
inline constexpr const char* kNoRuntime = "Lifecycle not initialized";

}  // namespace pellora::island::lifecycle
