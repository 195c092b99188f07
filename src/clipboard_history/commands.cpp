#include "clipboard_history/commands.h"

#include "clipboard_history/store_use.h"

namespace pellora::clipboard_history {

namespace {

constexpr const char* kSettingsOnly = "此窗口无历史设置权限";

template <class T, class Op>
Result<T> on_history(CommandRoads& roads, Op&& op) {
  auto permit = roads.lease();
  if (!permit)
    return fail(permit.error());
  return storage::run(*roads.store, std::move(*permit),
                      [&](storage::Repository& repo) -> Result<T> {
                        auto history = roads.service->history().get(repo.root);
                        if (!history)
                          return fail(history.error());
                        return op(**history);
                      });
}

Result<store::LimitChange> configure(CommandRoads& roads, std::uint32_t limit,
                                     const std::optional<store::Settings>& confirmed) {
  // No capture is recorded between reading the settings and applying the new limit.
  std::lock_guard hold(roads.service->history_lock());
  if (!roads.service->accepting())
    return fail("剪贴板服务正在结束，请稍后重试");
  auto change = on_history<store::LimitChange>(
      roads, [&](store::History& history) { return store::configure(history, limit, confirmed); });
  if (change && change->saved)
    roads.service->publish_state();
  return change;
}

}  // namespace

void register_commands(shell::Commands& commands, CommandRoads roads) {
  commands.add("clipboard_settings", shell::Runs::async, {},
               [roads](const shell::Caller& caller) mutable -> Result<store::Settings> {
                 if (caller.label != "settings")
                   return fail(kSettingsOnly);
                 return on_history<store::Settings>(
                     roads, [](store::History& history) { return history.settings(); });
               });
  commands.add(
      "clipboard_configure", shell::Runs::async, {"limit", "confirmed"},
      [roads](const shell::Caller& caller, std::uint32_t limit,
              std::optional<store::Settings> confirmed) mutable -> Result<store::LimitChange> {
        if (caller.label != "settings")
          return fail(kSettingsOnly);
        return configure(roads, limit, confirmed);
      });
  commands.add("clipboard_history_list", shell::Runs::async, {"query", "count"},
               [roads](const shell::Caller& caller, std::string query,
                       std::uint32_t count) mutable -> Result<store::Listing> {
                 if (caller.label != "main")
                   return fail("Only the main window may mutate the sample");
                 return on_history<store::Listing>(
                     roads, [&](store::History& history) { return history.list(query, count); });
               });
}

}  // namespace pellora::clipboard_history
