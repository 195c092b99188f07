// The value that travels between the pasteboard, the capture, the history database and the
// clipboard window: a snapshot of one copy as named formats. Pure functions over bytes in
// memory; each answers its value or one sentence for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pellora::clipboard_history::formats {

inline constexpr std::string_view kPlainText = "public.utf8-plain-text";
inline constexpr std::string_view kHtml = "public.html";
inline constexpr std::string_view kRtf = "public.rtf";
inline constexpr std::string_view kPng = "public.png";
inline constexpr std::string_view kTiff = "public.tiff";
inline constexpr std::string_view kFileUrl = "public.file-url";
// Names that other platforms' clipboards use; accepted when stored or handed to us.
inline constexpr std::string_view kWinPng = "PNG";
inline constexpr std::string_view kDib = "CF_DIB";
inline constexpr std::string_view kHdrop = "CF_HDROP";
inline constexpr std::string_view kHtmlFormat = "HTML Format";
inline constexpr std::string_view kRichTextFormat = "Rich Text Format";
inline constexpr std::string_view kAnsiText = "CF_TEXT";
inline constexpr std::string_view kUnicodeText = "CF_UNICODETEXT";
inline constexpr std::string_view kLocale = "CF_LOCALE";

// Byte limits of one format and of one snapshot (full lengths).
inline constexpr std::size_t kMaxFormatBytes = 32u << 20;
inline constexpr std::size_t kMaxSnapshotBytes = 64u << 20;
inline constexpr std::size_t kMaxFormats = 8;
// Text carried as text, in bytes of its format.
inline constexpr std::size_t kMaxTextBytes = 2u << 20;

struct Format {
  std::string name;
  std::string bytes;

  // The bytes that count for this name (a view into `bytes`), or why the format is refused.
  [[nodiscard]] Result<std::string_view> effective() const;
  bool operator==(const Format&) const = default;
};

// One (name, effective bytes) pair of a canonical view; views into the snapshot's formats.
struct Pair {
  std::string_view name;
  std::string_view bytes;
  bool operator==(const Pair&) const = default;
};
using Canonical = std::vector<Pair>;

struct Snapshot {
  std::vector<Format> formats;  // in reading order

  // The validated pairs sorted bytewise by name; valid while the snapshot lives unchanged.
  [[nodiscard]] Result<Canonical> canonical() const;
  // The text carried as text; empty when the snapshot has none.
  [[nodiscard]] Result<std::string> text() const;
  const Format* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
};

// Text from 8-bit bytes: only 7-bit ASCII is understood here.
[[nodiscard]] Result<std::string> ansi(std::string_view bytes);

}  // namespace pellora::clipboard_history::formats
