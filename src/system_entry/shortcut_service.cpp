// The global shortcuts of the service: first registration, the key handler and recording.
#include <algorithm>
#include <array>
#include <future>

#include "system_entry/service.h"
#include "system_entry/shortcut_plan.h"

namespace pellora::system_entry {

namespace {

namespace sc = platform::shortcuts;

}  // namespace

pellora::Status Service::register_key(const HotKey& key, const std::string& action,
                                      std::uint32_t& grab) {
  if (!grabs_)
    return fail("快捷键服务不可用");
  PL_TRY(sc::check_conflict(*n_.main, *grabs_, key));
  auto held = grabs_->grab(key, [this, action, key] { on_key(action, key); });
  if (!held)
    return fail(sc::kTaken);
  grab = *held;
  return {};
}

void Service::on_key(const std::string& action, const HotKey& key) {
  if (!record_press(key))
    request(action);
}

bool Service::recording_shortcut() const {
  bool recording = false;
  {
    std::lock_guard lock(mutex_);
    recording = runtime_.recording;
  }
  return recording && n_.window_exists && n_.window_focused && n_.window_exists("settings") &&
         n_.window_focused("settings");
}

bool Service::record_press(const HotKey& key) {
  if (!recording_shortcut() || n_.events == nullptr)
    return false;
  n_.events->emit_to("settings", "system-shortcut-recorded", json::to_text(sc::text_form(key)));
  return true;
}

// Runs inside system_ready, under the service mutex, on the main thread.
void Service::first_registration() {
  Bindings stored;
  switch (load_bindings(config_.data_root, stored)) {
    case Loaded::file:
      runtime_.bindings = stored;
      break;
    case Loaded::unreadable:
      runtime_.warnings.push_back(
          {.shortcut = true, .text = "快捷键配置无法读取，原文件保留，暂用默认组合"});
      break;
    case Loaded::absent:
      break;
  }
  auto all = texts(runtime_.bindings);
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::string action = kActions[i];
    auto warn = [&](const std::string& message) {
      runtime_.warnings.push_back(
          {.shortcut = true, .action = action, .text = all[i] + ": " + message});
    };
    auto key = parse(all[i]);
    if (!key) {
      warn(key.error());
      continue;
    }
    if (!*key)
      continue;
    bool repeated = false;
    for (const auto& active : runtime_.registered)
      repeated = repeated || active.key == **key;
    if (repeated) {
      warn("这个快捷键已用于另一项操作，请换一个");
      continue;
    }
    std::uint32_t grab = 0;
    if (auto done = register_key(**key, action, grab); !done) {
      warn(done.error());
      continue;
    }
    runtime_.registered.push_back({action, **key, grab});
  }
}

pellora::Status Service::shortcut_recording(const shell::Caller& caller, bool recording) {
  if (caller.label != "settings")
    return fail("只能在设置窗口录制快捷键");
  if (recording && !(n_.window_focused && n_.window_focused("settings")))
    return fail("请先激活设置窗口再录制");
  std::lock_guard lock(mutex_);
  runtime_.recording = recording;
  return {};
}

void Service::cancel_shortcut_recording() {
  std::lock_guard lock(mutex_);
  runtime_.recording = false;
}

}  // namespace pellora::system_entry
