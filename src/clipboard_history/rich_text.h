// RTF as the pasteboard carries it: its plain text, and one document merged from several
// history entries. Pure; runs on the blocking pool or the reader thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pellora::clipboard_history::native {

// The merged document may be at most this large, in bytes.
inline constexpr std::size_t kMaxMergedRtf = 32u << 20;

// The plain text of RTF bytes, at most 2 MiB (also counted as 2,097,152 UTF-16 units).
[[nodiscard]] Result<std::string> rtf_text(std::string_view rtf);

struct RichEntry {
  std::string text;                // the entry's plain text
  std::optional<std::string> rtf;  // its RTF, when it has one
};

// One RTF document holding every entry in order, separated by line breaks. Refused when an
// entry's RTF reads as other text than its plain text or holds a picture or object.
[[nodiscard]] Result<std::string> merge_rtf(const std::vector<RichEntry>& entries);

}  // namespace pellora::clipboard_history::native
