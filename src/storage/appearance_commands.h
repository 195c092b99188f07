// The appearance commands of the web views, as plain functions of the calling window's label:
//
//   appearance_get  "main", "search", "preview", "settings", "clipboard"; the current record
//   appearance_set  "settings"; under WRITER, two storage steps; sends "appearance-changed"
//   appearance_system_theme     the windows of appearance_get; "light" or "dark"; main thread
//   appearance_material_status  "main", "preview", "settings"; what the island shows; main thread
//
// Each storage step takes its own update-lease permit and runs through the store's runner on
// the calling pool thread.
#pragma once

#include <functional>
#include <optional>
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

// Applies a record to the island and answers the island's outcome: the application posts it to
// the main thread and waits ("主窗口暂不可用" without a main window, "外观应用已中断" when the
// main thread never answered). Empty in runs without an island; nothing is applied then.
using ApplyNative = std::function<Status(const Appearance& record, bool reselect)>;

[[nodiscard]] Result<Appearance> appearance_get(Road& road, std::string_view caller);
// Applies `record` before writing it; when the write fails, applies the current record again
// (reselect off, its outcome ignored) and answers the write's failure.
[[nodiscard]] Result<Appearance> appearance_set(Road& road, const ApplyNative& apply,
                                                std::string_view caller, const Appearance& record,
                                                bool reselect_material);

// The desktop's light or dark mode for the window labelled `label`; called on the main thread.
using WindowTheme = std::function<Result<std::string>(std::string_view label)>;
[[nodiscard]] Result<std::string> appearance_system_theme(const WindowTheme& window_theme,
                                                          std::string_view caller);

// The material the island shows, the one asked for, and why they differ (or null).
struct MaterialStatus {
  std::string effective_material;
  std::string requested_material;
  std::optional<std::string> fallback;
  static constexpr auto json_fields() {
    return std::tuple{json::field("effectiveMaterial", &MaterialStatus::effective_material),
                      json::field("requestedMaterial", &MaterialStatus::requested_material),
                      json::field("fallback", &MaterialStatus::fallback)};
  }
};
// Copies the three values of the island's last layout report on the main thread;
// "材质状态尚未就绪" before the first one, "材质状态暂不可用" when the island's lock is poisoned.
using ReadMaterial = std::function<Result<MaterialStatus>()>;
[[nodiscard]] Result<MaterialStatus> appearance_material_status(const ReadMaterial& read,
                                                                std::string_view caller);

// One line per command; `road` must outlive the table.
void register_commands(shell::Commands& commands, Road& road, ApplyNative apply = {});
void register_theme_command(shell::Commands& commands, WindowTheme window_theme);
void register_material_command(shell::Commands& commands, ReadMaterial read);

}  // namespace pellora::storage::appearance
