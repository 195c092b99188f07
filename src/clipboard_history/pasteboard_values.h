// Host-side checks and conversions of pasteboard values: HTML text, plain text and file lists
// (a JSON array of file URLs). Pure; each answers its value or one sentence for the user.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "clipboard_history/formats.h"

namespace pellora::clipboard_history::native {

inline constexpr std::size_t kMaxFiles = 256;

// HTML bytes as UTF-8 text without leading U+FEFF or trailing U+0000. X11 owners may offer
// UTF-16 behind a byte-order mark; that is decoded too.
[[nodiscard]] Result<std::string> html(std::string_view bytes);

// One plain-text format of 1 byte to 2 MiB.
[[nodiscard]] Result<formats::Format> plain(std::string bytes);

// The local paths of a file list: 1 to 256 "file:" URLs without host, query or fragment.
[[nodiscard]] Result<std::vector<std::string>> paths(std::string_view bytes);

// One file-list format for absolute local paths.
[[nodiscard]] Result<formats::Format> files(const std::vector<std::string>& local_paths);

}  // namespace pellora::clipboard_history::native
