// What a capture derives from its snapshot and stores beside it: the text, the kind, the file
// list, the thumbnail and the image size. Runs on the reader thread (capture) or the blocking
// pool (entry detail); no function here writes anything.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "clipboard_history/formats.h"

namespace pellora::clipboard_history::derived {

enum class Kind { text, rich, image, files };
constexpr auto json_names(Kind) {
  return std::array{std::pair{Kind::text, std::string_view("text")},
                    std::pair{Kind::rich, std::string_view("rich")},
                    std::pair{Kind::image, std::string_view("image")},
                    std::pair{Kind::files, std::string_view("files")}};
}
std::string_view kind_name(Kind kind);
std::optional<Kind> kind_named(std::string_view name);

struct Derived {
  std::string text;  // for a file list, the paths joined by "\n"
  Kind kind = Kind::text;
  std::vector<std::string> files;        // empty unless the kind is files
  std::optional<std::string> thumbnail;  // PNG within 256 x 256 pixels
  // The size of the image the thumbnail was made from; present exactly when a thumbnail is.
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
};

// The local paths of the snapshot's file list; empty when it has none.
[[nodiscard]] Result<std::vector<std::string>> file_paths(const formats::Snapshot& snapshot);

// Nothing when every path of the file list opens as a local regular file.
[[nodiscard]] Status validate_files(const formats::Snapshot& snapshot);

// What the clipboard window shows of one stored entry; JSON keys in this order.
struct Detail {
  std::string text;
  std::vector<std::string> files;
  bool available = true;  // every path still opens as a local regular file
  static constexpr auto json_fields() {
    return std::tuple{json::field("text", &Detail::text), json::field("files", &Detail::files),
                      json::field("available", &Detail::available)};
  }
};
[[nodiscard]] Result<Detail> detail(const formats::Snapshot& snapshot);

// A copied TIFF as PNG bytes under the clipboard's image limits, or "TIFF 图片无效或过大".
// Takes the decode lock.
[[nodiscard]] Result<std::string> tiff_png(std::string_view tiff);

// The record stored with a captured copy; called once per capture.
// Holds the decode lock throughout, so at most one copy's images are decoded at a time.
[[nodiscard]] Result<Derived> prepare(const formats::Snapshot& snapshot);

// The snapshot's image decoded and encoded again as PNG at full size; none without an image.
[[nodiscard]] Result<std::optional<std::string>> image(const formats::Snapshot& snapshot);

}  // namespace pellora::clipboard_history::derived
