/*
 * Converts and scans clipboard text without keeping any state. `next_scalar` is the shared
 * decoder: trimming and word splitting step through the text with it and return views into the
 * caller's buffer, which must outlive them. The counting functions look only at lead bytes, and
 * the UTF-16 conversion builds its output through `append_utf8`.
 */
#include "clipboard_history/text.h"

#include <unicode/uchar.h>

namespace pellora::clipboard_history::text {

// `pos` must be below the size, as the first byte is read unchecked; the loop stops at the end of
// the text if a sequence is cut short.
char32_t next_scalar(std::string_view text, std::size_t& pos) {
  auto c = static_cast<unsigned char>(text[pos++]);
  if (c < 0x80)
    return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. E4 B8 AD gives 4, then 0x138, then U+4E2D.
  char32_t value = c & (0x3F >> extra);
  for (int i = 0; i < extra && pos < text.size(); ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return value;
}

void append_utf8(std::string& out, char32_t s) {
  if (s < 0x80) {
    out += static_cast<char>(s);
  } else if (s < 0x800) {
    out += static_cast<char>(0xC0 | (s >> 6));
    out += static_cast<char>(0x80 | (s & 0x3F));
  } else if (s < 0x10000) {
    out += static_cast<char>(0xE0 | (s >> 12));
    out += static_cast<char>(0x80 | ((s >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (s & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (s >> 18));
    out += static_cast<char>(0x80 | ((s >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((s >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (s & 0x3F));
  }
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // Continuation bytes add nothing. A lead byte from 0xF0 up starts a scalar above U+FFFF, which
    // takes a surrogate pair and so counts two.
    if ((c & 0xC0) != 0x80)
      units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::size_t scalar_count(std::string_view text) {
  std::size_t count = 0;
  for (char ch : text) {
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
      ++count;
  }
  return count;
}

std::optional<std::string> from_utf16le(std::string_view bytes) {
  if (bytes.size() % 2 != 0)
    return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> char32_t {
    return static_cast<unsigned char>(bytes[2 * i]) |
           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  };
  std::size_t count = bytes.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= count)
        return std::nullopt;
      char32_t low = unit(i + 1);
      if (low < 0xDC00 || low > 0xDFFF)
        return std::nullopt;
      // Joins the ten payload bits of each surrogate: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // U+1F600. The extra step of `i` then skips the low half, which would otherwise be refused
      // as a lone surrogate.
      u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return std::nullopt;
    }
    append_utf8(out, u);
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool is_white_space(char32_t scalar) {
  return u_isUWhiteSpace(static_cast<UChar32>(scalar));
}

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_scalar(text, next)))
      break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    // Walks back over continuation bytes to the lead byte, so a multi-byte space such as U+3000 is
    // decoded whole. Stopping at `begin` keeps the scan out of the part already trimmed.
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      --start;
    std::size_t pos = start;
    if (!is_white_space(next_scalar(text, pos)))
      break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  // `npos` means no word is open. Each change between space and non-space opens or closes one, so
  // runs of spaces give no empty pieces; a word still open at the end is added after the loop.
  std::size_t word_start = std::string_view::npos;
  while (pos < text.size()) {
    std::size_t at = pos;
    bool space = is_white_space(next_scalar(text, pos));
    if (space && word_start != std::string_view::npos) {
      out.push_back(text.substr(word_start, at - word_start));
      word_start = std::string_view::npos;
    } else if (!space && word_start == std::string_view::npos) {
      word_start = at;
    }
  }
  if (word_start != std::string_view::npos)
    out.push_back(text.substr(word_start));
  return out;
}

std::string normalize_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skipping the "\n" of a pair keeps it one line break: "\r\r\n" becomes two newlines, not
      // three.
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace pellora::clipboard_history::text
