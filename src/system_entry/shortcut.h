// Shortcut texts as stored and typed: modifier names and one key joined by "+", such as
// "Super+Alt+F9" or "Ctrl+Backquote". Pure.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "platform/shortcuts.h"

namespace pellora::system_entry {

using platform::shortcuts::HotKey;

inline constexpr std::size_t kMaxShortcutBytes = 128;
inline constexpr const char* kShiftOnly =
    "只带 Shift 的字符键会拦下各个程序里输入的大写字母和符号，请再加 Ctrl、Alt 或 Super";

// No hot key for the empty text; otherwise the combination, or the user's message.
[[nodiscard]] Result<std::optional<HotKey>> parse(std::string_view text);

}  // namespace pellora::system_entry
