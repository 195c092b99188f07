// The global shortcuts of the service: first registration, the key handler, recording and the
// shortcut save.
#include <algorithm>
#include <array>
#include <future>

#include "system_entry/service.h"
#include "system_entry/shortcut.h"

namespace pellora::system_entry {

namespace {

namespace sc = platform::shortcuts;

constexpr std::array<const char*, 3> kActions = {"toggle", "collect", "clipboard"};

std::array<std::string, 3> texts(const Bindings& b) {
  return {b.reveal, b.collect, b.clipboard};
}

// A stored text that no longer parses counts as no shortcut.
std::array<std::optional<HotKey>, 3> parsed_or_empty(const Bindings& b) {
  std::array<std::optional<HotKey>, 3> out;
  auto all = texts(b);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto key = parse(all[i]))
      out[i] = std::move(*key);
  }
  return out;
}

const Runtime::Active* active_for(const std::vector<Runtime::Active>& list,
                                  std::string_view action) {
  for (const auto& active : list) {
    if (active.action == action)
      return &active;
  }
  return nullptr;
}

template <class F>
auto on_main(MainQueue& main, F&& fn) -> std::invoke_result_t<F> {
  return call_on_main(main, std::forward<F>(fn));
}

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
  bool recording = false;
  {
    std::lock_guard lock(mutex_);
    recording = runtime_.recording;
  }
  bool settings_focused = n_.window_exists && n_.window_focused && n_.window_exists("settings") &&
                          n_.window_focused("settings");
  if (recording && settings_focused && n_.events != nullptr) {
    n_.events->emit_to("settings", "system-shortcut-recorded", json::to_text(sc::text_form(key)));
    return;
  }
  request(action);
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

Result<Status> Service::configure(const shell::Caller& caller, std::string reveal,
                                  std::string collect, std::optional<std::string> clipboard) {
  if (caller.label != "settings" && caller.label != "main")
    return fail("此窗口不能访问系统入口");
  if (config_.updates == nullptr || n_.main == nullptr)
    return fail("系统入口不可用");
  auto permit = updates::lease(*config_.updates);
  if (!permit)
    return fail(permit.error());
  std::lock_guard change(change_lock_);
  Bindings current;
  std::vector<Runtime::Active> registered;
  {
    std::lock_guard lock(mutex_);
    current = runtime_.bindings;
    registered = runtime_.registered;
  }
  Bindings next{std::move(reveal), std::move(collect), clipboard.value_or(current.clipboard)};
  std::array<std::optional<HotKey>, 3> wanted;
  auto next_texts = texts(next);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    auto key = parse(next_texts[i]);
    if (!key)
      return fail(key.error());
    wanted[i] = std::move(*key);
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    for (std::size_t j = i + 1; j < wanted.size(); ++j) {
      if (wanted[i] && wanted[j] && *wanted[i] == *wanted[j])
        return fail("各组快捷键必须不同");
    }
  }
  auto present = parsed_or_empty(current);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!wanted[i] || wanted[i] == present[i])
      continue;
    for (const auto& held : present) {
      if (held && *held == *wanted[i])
        return fail("这个快捷键已用于另一项操作，请先解绑");
    }
  }

  // Register what isn't live yet. An unchanged binding that fails again stays inactive with
  // its warning; only a changed binding's failure fails the save.
  std::vector<Runtime::Active> fresh;
  std::vector<Runtime::Active> kept;
  std::vector<std::pair<std::string, std::string>> still_failing;  // action, message
  auto release_fresh = [&] {
    on_main(*n_.main, [&] {
      for (const auto& active : fresh)
        (void)grabs_->release(active.grab);
    });
  };
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!wanted[i])
      continue;
    std::string action = kActions[i];
    const Runtime::Active* live = active_for(registered, action);
    bool unchanged = wanted[i] == present[i];
    if (unchanged && live != nullptr && live->key == *wanted[i] &&
        on_main(*n_.main, [&] { return grabs_ && grabs_->held(live->grab); })) {
      kept.push_back(*live);
      continue;
    }
    std::uint32_t grab = 0;
    auto done = on_main(*n_.main, [&] { return register_key(*wanted[i], action, grab); });
    if (done) {
      fresh.push_back({action, *wanted[i], grab});
    } else if (unchanged) {
      still_failing.emplace_back(action, done.error());
    } else {
      release_fresh();
      return fail(done.error());
    }
  }

  if (auto written = write_bindings(config_.data_root, next); !written) {
    release_fresh();
    return fail(written.error());
  }

  // The old grabs that no longer serve; a refusal is reported, the new keys stay live.
  std::vector<Warning> release_failures;
  on_main(*n_.main, [&] {
    for (const auto& active : registered) {
      bool still_used = false;
      for (const auto& k : kept)
        still_used = still_used || k.grab == active.grab;
      if (still_used)
        continue;
      if (auto released = grabs_->release(active.grab); !released) {
        release_failures.push_back(
            {.shortcut = true,
             .text = "旧快捷键未能注销：" + sc::text_form(active.key) + ": " + released.error()});
      }
    }
  });

  std::lock_guard lock(mutex_);
  runtime_.bindings = next;
  runtime_.registered.clear();
  for (const char* action : kActions) {
    for (const auto* list : {&kept, &fresh}) {
      if (const auto* active = active_for(*list, action))
        runtime_.registered.push_back(*active);
    }
  }
  std::erase_if(runtime_.warnings, [&](const Warning& w) {
    if (!w.shortcut)
      return false;
    return w.action.empty() ||
           std::none_of(still_failing.begin(), still_failing.end(),
                        [&](const auto& failing) { return failing.first == w.action; });
  });
  for (const auto& [action, message] : still_failing) {
    bool warned = std::any_of(runtime_.warnings.begin(), runtime_.warnings.end(),
                              [&](const Warning& w) { return w.shortcut && w.action == action; });
    if (!warned) {
      auto i = static_cast<std::size_t>(std::find(kActions.begin(), kActions.end(), action) -
                                        kActions.begin());
      runtime_.warnings.push_back(
          {.shortcut = true, .action = action, .text = next_texts[i] + ": " + message});
    }
  }
  for (auto& failure : release_failures)
    runtime_.warnings.push_back(std::move(failure));
  return status_locked();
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
