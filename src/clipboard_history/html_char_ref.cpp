/*
 * Decodes one HTML character reference to UTF-8. char_ref sends "&#" forms to numeric and looks
 * the rest up by name, longest match first. Either way the text is appended to out and the
 * returned position lies beyond the "&", so a caller's loop makes progress even when nothing
 * matches.
 */
#include <array>
#include <cstdint>

#include "clipboard_history/html_entities.h"
#include "clipboard_history/html_tokenizer.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::html {
namespace {

bool is_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Numeric references to C1 controls mean the windows-1252 characters at those bytes.
constexpr std::array<char32_t, 32> kC1 = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Zero, surrogates and values past 0x10FFFF become U+FFFD, so append_utf8 is not handed a value
// that UTF-8 cannot encode. 0x80 gives kC1[0], which is 0x20AC.
char32_t numeric_value(std::uint32_t code, bool overflow) {
  if (overflow || code == 0 || code > 0x10FFFF)
    return 0xFFFD;
  if (code >= 0xD800 && code <= 0xDFFF)
    return 0xFFFD;
  if (code >= 0x80 && code <= 0x9F)
    return kC1[code - 0x80];
  return code;
}

std::size_t numeric(std::string_view in, std::size_t pos, std::string& out) {
  // `pos` is at "#".
  std::size_t i = pos + 1;
  bool hex = i < in.size() && (in[i] == 'x' || in[i] == 'X');
  if (hex)
    ++i;
  std::size_t digits_start = i;
  std::uint32_t code = 0;
  bool overflow = false;
  while (i < in.size()) {
    int digit = hex ? text::hex_digit(in[i]) : (in[i] >= '0' && in[i] <= '9' ? in[i] - '0' : -1);
    if (digit < 0)
      break;
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (code > 0x10FFFF) {
      overflow = true;
      // Held just past the limit, so that further digits cannot wrap the 32 bits: 0x110000 * 16 +
      // 15 still fits.
      code = 0x110000;
    }
    ++i;
  }
  if (i == digits_start) {
    out += '&';
    // The caller resumes at "#", which it then reads as ordinary text.
    return pos;  // "&#" or "&#x" stays text
  }
  if (i < in.size() && in[i] == ';')
    ++i;
  text::append_utf8(out, numeric_value(code, overflow));
  return i;
}

}  // namespace

std::size_t char_ref(std::string_view in, std::size_t pos, std::string& out) {
  std::size_t start = pos + 1;  // after "&"
  if (start < in.size() && in[start] == '#')
    return numeric(in, start, out);
  std::size_t end = start;
  // The cap bounds the prefix lookups below to 32, however long the run of letters is.
  while (end < in.size() && end - start < kLongestEntityName && is_alnum(in[end]))
    ++end;
  if (end == start) {
    out += '&';
    return start;
  }
  // The longest name that matches: the whole run with ";", else the longest legacy prefix.
  if (end < in.size() && in[end] == ';') {
    if (const auto* e = find_entity(in.substr(start, end + 1 - start))) {
      text::append_utf8(out, e->first);
      if (e->second)
        text::append_utf8(out, e->second);
      return end + 1;
    }
  }
  // "&notit;" has no entry, so the name shrinks to the legacy form "not"; U+00AC is appended and
  // the caller goes on at "it;".
  for (std::size_t len = end - start; len > 0; --len) {
    if (const auto* e = find_entity(in.substr(start, len))) {
      text::append_utf8(out, e->first);
      if (e->second)
        text::append_utf8(out, e->second);
      return start + len;
    }
  }
  out += '&';
  return start;
}

}  // namespace pellora::clipboard_history::html
