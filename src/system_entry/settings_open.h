// Navigation of the settings window: to a section, or to an archived page shown read-only.
// Navigations run one at a time under their own lock; the window work happens on the main
// thread, reached by posting and waiting. Called from the pool only.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/main_queue.h"
#include "base/result.h"
#include "shell/call.h"
#include "shell/events.h"

namespace pellora::system_entry {

// The settings window as the navigation uses it; app/ supplies it. Main thread.
struct SettingsWindow {
  std::function<bool()> exists;
  // Creates it at `section` ("archived&page=<id>" for a page).
  std::function<pellora::Status(const std::string& section)> create;
  // Un-minimizes and focuses it.
  std::function<pellora::Status()> bring_forward;
  // Whether the page is (still) archived, under the update lease; its error text otherwise.
  std::function<pellora::Status(const std::string& page_id)> check_archived;
};

class SettingsNavigation {
 public:
  // Main thread, once the desktop has started and before the loop runs.
  void connect(MainQueue& main, shell::Events& events, SettingsWindow window) {
    main_ = &main;
    events_ = &events;
    window_ = std::move(window);
  }

  [[nodiscard]] pellora::Status open(const shell::Caller& caller, const std::string& section,
                                     const std::optional<std::string>& page_id);

 private:
  MainQueue* main_ = nullptr;
  shell::Events* events_ = nullptr;
  SettingsWindow window_;
  std::mutex lock_;
};

}  // namespace pellora::system_entry
