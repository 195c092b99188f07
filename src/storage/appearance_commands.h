// The appearance commands of the web views, as plain functions of the calling window's label:
//
//   appearance_get  "main", "search", "preview", "settings", "clipboard"; the current record
//   appearance_set  "settings"; under WRITER, two storage steps; sends "appearance-changed"
//   appearance_system_theme  the windows of appearance_get; "light" or "dark"; main thread
//
// Each storage step takes its own update-lease permit and runs through the store's runner on
// the calling pool thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/commands.h"
#include "storage/appearance.h"
#include "storage/commands.h"

namespace pellora::storage::appearance {

inline constexpr const char* kSettingsOnly = "此操作仅允许设置窗口调用";

// One storage step: one update-lease permit, handed on to the store's runner.
template <class Op>
auto step(Road& road, Op&& op) -> decltype(run(road.store, 0, op)) {
  auto permit = road.lease.read();
  if (!permit)
    return fail(permit.error());
  return run(road.store, std::move(*permit), std::forward<Op>(op));
}

[[nodiscard]] Result<Appearance> appearance_get(Road& road, std::string_view caller);
[[nodiscard]] Result<Appearance> appearance_set(Road& road, std::string_view caller,
                                                const Appearance& record, bool reselect_material);

// The desktop's light or dark mode for the window labelled `label`; called on the main thread.
using WindowTheme = std::function<Result<std::string>(std::string_view label)>;
[[nodiscard]] Result<std::string> appearance_system_theme(const WindowTheme& window_theme,
                                                          std::string_view caller);

// One line per command; `road` must outlive the table.
void register_commands(shell::Commands& commands, Road& road);
void register_theme_command(shell::Commands& commands, WindowTheme window_theme);

}  // namespace pellora::storage::appearance
