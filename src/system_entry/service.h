// The system entry: the global shortcuts, the status item, the system requests for the main
// window, the save-and-exit gate and the launch-at-login switch.
//
// Owned by app/ for the life of the process. Its runtime state sits behind one mutex, held only
// for copies and updates (and by system_ready for its whole run, on the main thread); the exit
// gate has its own. Shortcut grabs, the status item and every event post run on the main
// thread; the asynchronous commands run on the pool and reach the main thread by posting.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/main_queue.h"
#include "base/result.h"
#include "platform/shortcuts.h"
#include "shell/call.h"
#include "shell/events.h"
#include "system_entry/bindings.h"
#include "system_entry/exit_gate.h"
#include "system_entry/shortcut_plan.h"
#include "system_entry/status.h"
#include "updates/updates.h"

namespace pellora::system_entry {

// The status item as the system entry uses it; the desktop's builds it (status_item.h).
class Tray {
 public:
  virtual ~Tray() = default;
  virtual void set_toggle_label(const std::string& text) = 0;
};
using TrayHandler = std::function<void(std::string_view item_id)>;
using MakeTray = std::function<Result<std::unique_ptr<Tray>>(TrayHandler)>;

// What the system entry needs from the desktop and from neighbouring features; app/ supplies
// them. A feature that doesn't exist yet is left unset, and its step is skipped.
struct Neighbours {
  MainQueue* main = nullptr;
  shell::Events* events = nullptr;
  std::function<bool(std::string_view label)> window_exists;
  std::function<bool(std::string_view label)> window_focused;
  // Ends the run loop with this exit code.
  std::function<void(int)> exit;
  std::function<std::unique_ptr<platform::shortcuts::Grabs>()> make_grabs;
  // Watches the desktop's termination requests (native/termination.h) once.
  std::function<pellora::Status(std::function<void()>)> watch_termination;
  MakeTray make_tray;
  // The copied-link prompt: dismiss it, or count and undo a quick collection.
  std::function<void()> cancel_link_prompt;
  std::function<void()> collection_started;
  std::function<void()> collection_failed;
  // The island lifecycle: retention "active" and a new hide token, unpublished.
  std::function<void()> wake_island;
  std::function<bool()> island_expanded;
  std::function<bool()> island_hidden;
  // The island's system action on the main thread: "toggle" or "reveal".
  std::function<pellora::Status(std::string_view action)> island_action;
  // After a successful island action, on the pool: waits a bound for an open island to hold
  // the keyboard, which arrives asynchronously. May be empty.
  std::function<pellora::Status()> confirm_island_focus;
  // The island's exit step: hands the exit to the main thread; fails only when it can't.
  std::function<pellora::Status()> island_exit;
  std::function<bool()> search_active;
  std::function<pellora::Status()> search_outside;
  std::function<void()> toggle_clipboard_window;
  std::function<std::uint32_t()> pasteboard_sequence;
  std::function<void()> quiesce_clipboard;
  std::function<void()> resume_clipboard;
  std::function<void()> stop_agent_listening;
  // The status item's "设置": open the settings window at a section, reporting its failure.
  std::function<void(std::string_view section)> open_settings;
};

struct Config {
  std::filesystem::path data_root;
  bool normal = true;      // lab mode leaves out the gate's guards and the status item
  bool production = true;  // only the production profile registers a login item
  bool autostarted = false;
  updates::Updates* updates = nullptr;
};

// A warning of the system status. Shortcut warnings carry the action they belong to (empty
// for a warning about the shortcuts as a whole); a successful save drops them.
struct Warning {
  bool shortcut = false;
  std::string action;
  std::string text;
};

struct Runtime {
  struct Active {
    std::string action;
    HotKey key;
    std::uint32_t grab = 0;
  };
  Bindings bindings;
  std::vector<Active> registered;  // in action order
  std::vector<Warning> warnings;
  bool recording = false;
  std::uint64_t collections = 0;
  bool ready = false;
  bool pending_reveal = false;
  bool expanded = false;
  bool hidden = false;
};

enum class RunEvent { exit, exit_requested, reopen, other };

class Service {
 public:
  explicit Service(Config config);
  ~Service();
  // Hands over the desktop and the neighbours once the desktop has started; main thread, before
  // the loop runs.
  void connect(Neighbours neighbours);
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Save and exit.
  void request_exit();
  void exit_listener_ready();
  void authorize_exit();
  Phase phase() const { return gate_.phase(); }
  // Answers whether the event is prevented (only an exit request can be).
  bool on_run_event(RunEvent event, std::optional<std::int32_t> code = std::nullopt);
  // SIGTERM, SIGINT and SIGHUP: terminate now once authorized, else ask to save first; a front
  // end that starts again before the exit is authorized is asked again.
  bool may_terminate();
  void install_termination_guard();
  [[nodiscard]] pellora::Status storage_finish_exit(const shell::Caller& caller);
  // Posts an event for the main window (payload JSON text), waking the island first.
  void emit_awake(std::string name, std::string payload = "null");

  // Shortcuts.
  [[nodiscard]] Result<Status> configure(const shell::Caller& caller, std::string reveal,
                                         std::string collect, std::optional<std::string> clipboard);
  [[nodiscard]] pellora::Status shortcut_recording(const shell::Caller& caller, bool recording);
  void cancel_shortcut_recording();
  // True while a shortcut is recorded in the focused settings window: its keys are then the
  // recorder's, Ctrl+Q included.
  bool recording_shortcut() const;
  // Hands a pressed combination to the recorder as "system-shortcut-recorded"; answers whether
  // it was recording.
  bool record_press(const HotKey& key);

  // Status item and system requests.
  [[nodiscard]] pellora::Status system_ready(const shell::Caller& caller);
  void update_menu(std::optional<bool> expanded, std::optional<bool> hidden);
  void request(std::string_view action);
  void collect();
  [[nodiscard]] Result<bool> system_action(const shell::Caller& caller, std::string action,
                                           bool best_effort_focus);
  [[nodiscard]] Result<Status> system_status(const shell::Caller& caller);
  [[nodiscard]] Result<Status> system_autostart(const shell::Caller& caller, bool enabled);

  // A copy of the runtime state, for tests and diagnostics.
  Runtime snapshot() const;

 private:
  [[nodiscard]] pellora::Status register_key(const HotKey& key, const std::string& action,
                                             std::uint32_t& grab);
  void on_key(const std::string& action, const HotKey& key);
  void first_registration();
  // The steps of a shortcut save (configure.cpp).
  struct Swap;
  Result<Swap> register_changes(const Keys& wanted, const Keys& present,
                                const std::vector<Runtime::Active>& registered);
  void give_back(const std::vector<Runtime::Active>& grabs);
  std::vector<Warning> release_unused(const std::vector<Runtime::Active>& registered,
                                      const Swap& swap);
  void store_save(const Bindings& next, const Swap& swap, std::vector<Warning> failures);
  void build_tray();
  void on_tray_item(std::string_view id);
  void relabel();
  Result<Status> status_locked();
  bool emit_to_main(const std::string& name, const std::string& payload);

  Config config_;
  Neighbours n_;
  ExitGate gate_;
  mutable std::mutex mutex_;
  Runtime runtime_;
  // Serialises the shortcut save and the launch-at-login switch.
  std::mutex change_lock_;
  std::unique_ptr<platform::shortcuts::Grabs> grabs_;  // main thread
  std::unique_ptr<Tray> tray_;                         // main thread, under mutex_
  bool guard_installed_ = false;
};

}  // namespace pellora::system_entry
