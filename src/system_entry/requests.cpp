// System requests, the status item and the system status.
#include <future>

#include "platform/login_item.h"
#include "system_entry/service.h"

namespace pellora::system_entry {

namespace {

constexpr const char* kIdentifier = "app.pellora.desktop";

}  // namespace

// The setup runs once: a later call finds ready set and reports success without building anything.
// In lab mode this returns before ready is set.
pellora::Status Service::system_ready(const shell::Caller& caller) {
  if (caller.label != "main")
    return fail("Only the main window may mutate the sample");
  if (!config_.normal)
    return {};
  bool reveal = false;
  {
    std::lock_guard lock(mutex_);
    if (runtime_.ready)
      return {};
    if (!grabs_ && n_.make_grabs)
      grabs_ = n_.make_grabs();
    first_registration();
    build_tray();
    // Taken and cleared under the lock but acted on after it: request and update_menu lock the
    // same non-recursive mutex, so calling either inside this block would deadlock.
    reveal = std::exchange(runtime_.pending_reveal, false);
    runtime_.ready = true;
  }
  // The island reports later changes of its layout and lifecycle through update_menu.
  update_menu(n_.island_expanded ? std::optional(n_.island_expanded()) : std::nullopt,
              n_.island_hidden ? std::optional(n_.island_hidden()) : std::nullopt);
  if (reveal)
    request("reveal");
  return {};
}

// Under the service mutex, inside system_ready.
void Service::build_tray() {
  // The handler reaches request, which locks mutex_, for toggle and collect, so make_tray must not
  // run it before returning.
  auto made = n_.make_tray ? n_.make_tray([this](std::string_view id) { on_tray_item(id); })
                           : Result<std::unique_ptr<Tray>>(fail("status item missing"));
  if (!made) {
    // A missing status item is a warning, not a failure: system_ready still goes on to set ready,
    // and relabel skips the null tray_.
    runtime_.warnings.push_back({.text = "托盘不可用：" + made.error() + "；可用 Ctrl+, 打开设置"});
    return;
  }
  tray_ = std::move(*made);
}

void Service::on_tray_item(std::string_view id) {
  if (id == "exit") {
    // Sent at once in every phase, never held by the gate.
    emit_awake("storage-exit-request");
  } else if (id == "toggle" || id == "collect") {
    request(id);
  } else if (id == "settings" && n_.open_settings) {
    n_.open_settings("appearance");
  }
}

void Service::relabel() {
  // A hidden island counts as closed: with expanded and hidden both true, the label still offers
  // to show it.
  if (tray_)
    tray_->set_toggle_label(runtime_.expanded && !runtime_.hidden ? "收起便笺" : "显示便笺");
}

void Service::update_menu(std::optional<bool> expanded, std::optional<bool> hidden) {
  std::lock_guard lock(mutex_);
  // An empty optional leaves that half as it was, so a caller can report one change alone.
  if (expanded)
    runtime_.expanded = *expanded;
  if (hidden)
    runtime_.hidden = *hidden;
  relabel();
}

void Service::request(std::string_view action) {
  if (action == "clipboard") {
    if (n_.toggle_clipboard_window)
      n_.toggle_clipboard_window();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Before ready, a reveal is remembered as one flag, so three of them lead to a single later
    // reveal; toggle and collect are dropped.
    if (!runtime_.ready) {
      if (action == "reveal")
        runtime_.pending_reveal = true;
      return;
    }
  }
  if (action == "collect")
    collect();
  else
    emit_awake("system-request", json::to_text(std::string(action)));
}

void Service::collect() {
  // The pasteboard's change count comes with the clipboard history; without it, 0.
  std::uint32_t sequence = n_.pasteboard_sequence ? n_.pasteboard_sequence() : 0;
  {
    std::lock_guard lock(mutex_);
    ++runtime_.collections;
  }
  emit_awake("system-collect-request", std::to_string(sequence));
}

Result<bool> Service::system_action(const shell::Caller& caller, std::string action,
                                    bool best_effort_focus) {
  if (caller.label != "main")
    return fail("Only the main window may mutate the sample");
  if (action == "collect") {
    collect();
    return true;
  }
  if (action != "toggle" && action != "reveal")
    return fail("无效系统动作");
  // An active search takes the toggle in place of the island; a reveal goes past this to the
  // island.
  if (action == "toggle" && n_.search_active && n_.search_active()) {
    if (!n_.search_outside)
      return fail("搜索窗口不可用");
    PL_TRY(n_.search_outside());
    return true;
  }
  if (!n_.island_action || n_.main == nullptr)
    return fail("便笺尚未就绪");
  pellora::Status done;
  try {
    // The lambda may capture by reference because this thread waits for the result. A promise
    // dropped unfulfilled arrives as std::future_error and becomes an error result.
    done = call_on_main(*n_.main, [&] { return n_.island_action(action); });
  } catch (const std::future_error& e) {
    return fail(e.what());
  }
  if (done && n_.confirm_island_focus)
    done = n_.confirm_island_focus();
  // A false result tells the caller that the reveal went through without keyboard focus. The error
  // text is compared whole, so changing this message on one side alone would turn that case into a
  // plain failure.
  if (!done && action == "reveal" && best_effort_focus &&
      done.error() == "未能自动聚焦，请点击便笺继续编辑。")
    return false;
  if (!done)
    return fail(done.error());
  return true;
}

// Expects mutex_ to be held by the caller. A failed autostart query fails the whole status,
// bindings included.
Result<Status> Service::status_locked() {
  Status status;
  status.bindings = runtime_.bindings;
  for (const auto& active : runtime_.registered)
    status.active.push_back(platform::shortcuts::text_form(active.key));
  for (const auto& warning : runtime_.warnings)
    status.errors.push_back(warning.text);
  auto autostart = platform::autostart::enabled(config_.production, kIdentifier);
  if (!autostart)
    return fail(autostart.error());
  status.autostart = *autostart;
  status.autostart_allowed = config_.production;
  status.collections = runtime_.collections;
  status.startup = config_.autostarted ? "autostart" : "manual";
  return status;
}

Result<Status> Service::system_status(const shell::Caller& caller) {
  if (caller.label != "settings" && caller.label != "main")
    return fail("此窗口不能访问系统入口");
  std::lock_guard lock(mutex_);
  return status_locked();
}

Result<Status> Service::system_autostart(const shell::Caller& caller, bool enabled) {
  if (caller.label != "settings" && caller.label != "main")
    return fail("此窗口不能访问系统入口");
  if (config_.updates == nullptr)
    return fail("系统入口不可用");
  auto permit = updates::lease(*config_.updates);
  if (!permit)
    return fail(permit.error());
  // Taken before mutex_, an order to keep wherever both are held. The switch itself runs without
  // mutex_, so readers of the runtime state don't wait for it.
  std::lock_guard change(change_lock_);
  PL_TRY(platform::autostart::set_enabled(config_.production, kIdentifier, enabled));
  std::lock_guard lock(mutex_);
  return status_locked();
}

}  // namespace pellora::system_entry
