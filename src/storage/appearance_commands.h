// The appearance commands of the web views, as plain functions of the calling window's label:
//
//   appearance_get  "main", "search", "preview", "settings", "clipboard"; the current record
//   appearance_set  "settings"; under WRITER, two storage steps; sends "appearance-changed"
//
// Each storage step takes its own update-lease permit and runs through the store's runner on
// the calling pool thread.
#pragma once

#include <string_view>

#include "base/result.h"
#include "shell/commands.h"
#include "storage/appearance.h"
#include "storage/commands.h"

namespace pellora::storage::appearance {

inline constexpr const char* kSettingsOnly = "此操作仅允许设置窗口调用";

[[nodiscard]] Result<Appearance> appearance_get(Road& road, std::string_view caller);
[[nodiscard]] Result<Appearance> appearance_set(Road& road, std::string_view caller,
                                                const Appearance& record, bool reselect_material);

// One line per command; `road` must outlive the table.
void register_commands(shell::Commands& commands, Road& road);

}  // namespace pellora::storage::appearance
