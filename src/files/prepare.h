// Local files turned into attachments before anything is stored: every path is opened as an
// accepted local file, pictures are read whole (unless references are asked for), and the rest
// keep their open descriptor until registration. Blocking (file system); any pool thread. A
// failure closes every file opened so far.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "platform/local_file.h"
#include "storage/assets.h"

namespace pellora::files {

inline constexpr std::size_t kMaxFiles = 64;
inline constexpr std::size_t kMaxImages = 4;

struct ImageAttachment {
  std::string path;  // canonical
  // Decoded from the whole content (at most the user file limit) before the store is locked;
  // a refusal is answered when the attachment's turn comes, after the ones before it.
  Result<storage::PreparedImage> image;
};

using Attachment = std::variant<ImageAttachment, platform::fs::LocalFile>;

// The extension, compared without regard to ASCII case, is png, jpg, jpeg, webp or bmp.
bool is_image(std::string_view path);

// Attachments in request order, or the first refusal.
[[nodiscard]] Result<std::vector<Attachment>> prepare(const std::vector<std::string>& paths,
                                                      bool reference_only);

}  // namespace pellora::files
