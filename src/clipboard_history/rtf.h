// Rich text in RTF, read into styled runs and written back, for the plain text of an RTF copy
// and for merging several entries into one document. Pure; the reader keeps no recursion on
// the input's group depth and refuses depths past kMaxDepth.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pellora::clipboard_history::rtf {

inline constexpr std::size_t kMaxDepth = 512;
// What an embedded picture or object reads as: it cannot travel as text.
inline constexpr std::string_view kAttachment = "\xEF\xBF\xBC";  // U+FFFC

struct Font {
  std::string name;
  int charset = 0;
  bool operator==(const Font&) const = default;
};

struct Color {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Color&) const = default;
};

// Character formatting of one run; font and colours index the document's tables (-1: none).
struct Style {
  int font = -1;
  int half_points = 24;
  bool bold = false, italic = false, underline = false, strike = false;
  int foreground = -1, background = -1;
  int script = 0;  // 1 superscript, -1 subscript
  bool operator==(const Style&) const = default;
};

struct Run {
  std::string text;  // UTF-8; paragraph and line breaks as "\n"
  Style style;
};

struct Document {
  std::vector<Font> fonts;                   // by font number order of appearance
  std::vector<int> font_ids;                 // the \fN number of each font
  std::vector<std::optional<Color>> colors;  // index 0 is usually "auto"
  std::vector<Run> runs;
  std::string text() const;
};

// The document, or a failure for what is not RTF or is nested too deeply.
[[nodiscard]] Result<Document> read(std::string_view rtf);

// One document from `documents`, a line break between each two.
std::string write_joined(const std::vector<Document>& documents);

}  // namespace pellora::clipboard_history::rtf
