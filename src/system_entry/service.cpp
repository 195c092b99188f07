// The save-and-exit gate's paths and the event post to the main window.
#include "system_entry/service.h"

namespace pellora::system_entry {

Service::Service(Config config) : config_(std::move(config)) {}

void Service::connect(Neighbours neighbours) {
  n_ = std::move(neighbours);
}

Service::~Service() = default;

// Answers whether the event was handed over, which lets emit_awake undo a collection. An unset
// window_exists counts as a window that is there.
bool Service::emit_to_main(const std::string& name, const std::string& payload) {
  if (n_.window_exists && !n_.window_exists("main"))
    return false;
  if (n_.events == nullptr)
    return false;
  n_.events->emit_to("main", name, payload);
  return true;
}

void Service::emit_awake(std::string name, std::string payload) {
  // The strings move into the closure because a posted delivery can run after this call has
  // returned. A collection is counted before the island wakes and undone if the event can't be
  // handed over; other events dismiss the link prompt first.
  auto deliver = [this, name = std::move(name), payload = std::move(payload)] {
    bool collecting = name == "system-collect-request";
    if (collecting && n_.collection_started)
      n_.collection_started();
    if (!collecting && n_.cancel_link_prompt)
      n_.cancel_link_prompt();
    if (n_.wake_island)
      n_.wake_island();
    if (!emit_to_main(name, payload) && collecting && n_.collection_failed)
      n_.collection_failed();
  };
  if (n_.main == nullptr)
    return;
  // On the main thread the post runs at once, before this returns.
  if (n_.main->on_main_thread())
    deliver();
  else
    n_.main->post(std::move(deliver));
}

void Service::request_exit() {
  if (gate_.request())
    emit_awake("storage-exit-request");
}

void Service::exit_listener_ready() {
  if (gate_.listener_ready())
    emit_awake("storage-exit-request");
}

void Service::authorize_exit() {
  gate_.authorize();
}

bool Service::on_run_event(RunEvent event, std::optional<std::int32_t> code) {
  switch (event) {
    case RunEvent::exit:
      if (n_.stop_agent_listening)
        n_.stop_agent_listening();
      return false;
    case RunEvent::exit_requested: {
      bool installing = config_.updates != nullptr && config_.updates->installing();
      // Once authorized, the exit falls through here, so it isn't turned into another save
      // request.
      if (!exit_prevented(gate_.phase(), config_.normal, code, installing))
        return false;
      request_exit();
      return true;
    }
    case RunEvent::reopen:
      if (config_.normal)
        request("reveal");
      return false;
    case RunEvent::other:
      return false;
  }
  return false;
}

bool Service::may_terminate() {
  if (gate_.phase() == Phase::authorized)
    return true;
  // Passing true marks the request as the system's, so the gate asks again when a new front end
  // listens. In idle it is held and nothing is sent yet.
  if (gate_.request(true))
    emit_awake("storage-exit-request");
  return false;
}

void Service::install_termination_guard() {
  auto on_request = [this] {
    if (may_terminate() && n_.exit)
      n_.exit(0);
  };
  pellora::Status installed;
  // A second install keeps the first watch and only adds a warning. The callback holds this, so
  // the service must outlive the watch.
  if (guard_installed_)
    installed = fail("Application delegate already handles termination");
  else if (!n_.watch_termination)
    installed = fail("Missing application delegate");
  else
    installed = n_.watch_termination(on_request);
  if (installed) {
    guard_installed_ = true;
    return;
  }
  // Locked only now, for the warning list: watch_termination has already run without the mutex.
  std::lock_guard lock(mutex_);
  runtime_.warnings.push_back(
      {.text = "Dock 退出保护不可用，请用 Ctrl+Q 保存退出：" + installed.error()});
}

pellora::Status Service::storage_finish_exit(const shell::Caller& caller) {
  if (caller.label != "main")
    return fail("Only the main window may mutate the sample");
  if (config_.updates != nullptr && config_.updates->preparing())
    return fail("正在准备更新");
  // The clipboard goes quiet before the exit step. A failed step resumes it, as the program goes
  // on running; after a success it stays quiet.
  if (n_.quiesce_clipboard)
    n_.quiesce_clipboard();
  pellora::Status step = n_.island_exit ? n_.island_exit() : fail("便笺尚未就绪");
  if (!step && n_.resume_clipboard)
    n_.resume_clipboard();
  return step;
}

Runtime Service::snapshot() const {
  std::lock_guard lock(mutex_);
  return runtime_;
}

}  // namespace pellora::system_entry
