// The state of one RTF read; internal to the reader's two files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clipboard_history/rtf.h"

namespace pellora::clipboard_history::rtf {

class Converter;

enum class Dest { text, skip, fonts, colors };

struct Group {
  Style style;
  int uc = 1;
  Dest dest = Dest::text;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  Result<Document> run();

 private:
  Group& top() { return stack_.back(); }
  void text_byte(char c);
  void append(std::string_view utf8);
  void append_scalar(char32_t scalar);
  void flush_bytes();
  void control_word(std::string_view word, bool has_param, int param);
  void control_symbol(char c);
  void end_entry(char c);
  void unicode(int param);
  int font_index(int id) const;
  int codepage();

  std::string_view in_;
  std::vector<Group> stack_;
  Document doc_;
  int ansicpg_ = 1252;
  int default_font_ = -1;
  std::string pending_;  // 8-bit bytes awaiting decoding
  int skip_ = 0;         // fallback characters still to skip after \u
  char32_t high_ = 0;    // a high surrogate awaiting its low half
  bool ignorable_ = false;
  int font_id_ = -1;
  Font font_;
  std::string font_bytes_;
  std::optional<Color> color_;
  std::vector<std::pair<int, std::shared_ptr<Converter>>> converters_;
};

}  // namespace pellora::clipboard_history::rtf
