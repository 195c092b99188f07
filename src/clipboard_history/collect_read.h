// The clipboard read of a quick collection: what the user copied, as the pictures to import
// (1 to 4 files or one screenshot) or the text and HTML for a new page. Blocking (pasteboard and
// file reads); any pool thread. Nothing is stored here.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "clipboard_history/board.h"

namespace pellora::clipboard_history::collect {

inline constexpr std::size_t kMaxPictures = 4;
inline constexpr std::uint64_t kMaxPictureBytes = 8'388'608;

struct Pictures {
  std::vector<std::string> files;  // whole image files, in the clipboard's order
};

struct Text {
  std::string text;
  std::string html;
};

using Payload = std::variant<Pictures, Text>;

// The clipboard as it stood at change count `sequence`; a newer copy reads as empty.
[[nodiscard]] Result<Payload> read(native::Clipboard& clipboard, std::uint32_t sequence);

}  // namespace pellora::clipboard_history::collect
