// The plain text of an HTML document, for previews, search and merge checks. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::clipboard_history::html_text {

// The text may hold at most this many UTF-16 code units (2 MiB at 2 bytes each).
inline constexpr std::size_t kMaxUnits = 1u << 20;

// Character data outside "script", "style" and "title", with a line break at the edges of
// block-like elements, trimmed of white space at both ends.
[[nodiscard]] Result<std::string> extract(std::string_view html);

}  // namespace pellora::clipboard_history::html_text
