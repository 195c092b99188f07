// The page's commands of the prompt. None touches the runtime itself: each posts its step to
// the main thread and waits for the answer.
#include <future>
#include <iostream>

#include "link_prompt/prompt.h"
#include "platform/preferences.h"

namespace pellora::link_prompt {

namespace {

constexpr const char* kMainOnly = "Only the main window may mutate the sample";
constexpr const char* kSettingsWindows = "此窗口不能访问链接设置";

bool settings_window(const std::string& label) {
  return label == "main" || label == "settings";
}

}  // namespace

template <class F>
auto Prompt::on_ui(F&& step) -> std::invoke_result_t<F> {
  try {
    return call_on_main(*n_.main, std::forward<F>(step));
  } catch (const std::future_error&) {
    return fail("窗口不可用");
  }
}

Result<Status> Prompt::status_command(const std::string& label) {
  if (!settings_window(label))
    return fail(kSettingsWindows);
  return on_ui([this]() -> Result<Status> {
    if (!runtime_)
      return fail("链接服务尚未就绪");
    return runtime_->model.status();
  });
}

Result<Status> Prompt::configure_command(const std::string& label, bool enabled) {
  if (!settings_window(label))
    return fail(kSettingsWindows);
  std::lock_guard one_at_a_time(configure_);
  auto current = status_command(label);
  if (!current)
    return fail(current.error());
  if (current->enabled == enabled && !current->configuration_error)
    return current;
  // Turning off takes effect before the file is written; turning on only once it is saved.
  const bool turning_off = current->enabled;
  if (turning_off)
    PL_TRY(on_ui([this] { return apply(false); }));
  auto written = platform::preferences::write_in(n_.data_root, "link-prompt.json", enabled);
  if (!written) {
    if (turning_off)
      (void)on_ui([this] { return apply(true); });
    return fail("无法保存链接设置");
  }
  if (!turning_off)
    PL_TRY(on_ui([this, enabled] { return apply(enabled); }));
  return status_command(label);
}

pellora::Status Prompt::click_command(const std::string& label, std::uint64_t generation,
                                      Click action) {
  if (label != "main")
    return fail(kMainOnly);
  auto url = on_ui([this, generation, action]() -> Result<std::optional<platform::links::Url>> {
    if (!runtime_)
      return std::optional<platform::links::Url>();
    if (!edge()) {
      cancel();
      return std::optional<platform::links::Url>();
    }
    auto opened = runtime_->model.click(generation, action, now());
    publish();
    return opened;
  });
  if (!url)
    return fail(url.error());
  if (!*url)
    return {};
  if (auto opened = platform::links::open(**url); !opened) {
    std::cerr << "link_prompt: browser_open_failed\n";
    return fail(opened.error());
  }
  return {};
}

pellora::Status Prompt::collection_done_command(const std::string& label) {
  if (label != "main")
    return fail(kMainOnly);
  return on_ui([this]() -> pellora::Status {
    collection_done();
    return {};
  });
}

void register_commands(shell::Commands& commands, Prompt& prompt) {
  using shell::Caller;
  using shell::Runs;
  commands.add("link_status", Runs::async, {},
               [&prompt](const Caller& caller) { return prompt.status_command(caller.label); });
  commands.add("link_configure", Runs::async, {"enabled"},
               [&prompt](const Caller& caller, bool enabled) {
                 return prompt.configure_command(caller.label, enabled);
               });
  commands.add("link_click", Runs::async, {"generation", "action"},
               [&prompt](const Caller& caller, std::uint64_t generation, Click action) {
                 return prompt.click_command(caller.label, generation, action);
               });
  commands.add("link_collection_done", Runs::async, {}, [&prompt](const Caller& caller) {
    return prompt.collection_done_command(caller.label);
  });
}

}  // namespace pellora::link_prompt
