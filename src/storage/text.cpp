#include "storage/text.h"

#include <string.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace pellora::storage::text {
namespace {

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

const UCaseMap* root_case_map() {
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<UCaseMap, CaseMapCloser>(ucasemap_open("", 0, &status));
  }();
  return map.get();
}

// Decodes the scalar value at `i`, advancing it; negative for ill-formed UTF-8.
UChar32 next(std::string_view s, std::size_t& i) {
  UChar32 c;
  auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const auto length = static_cast<int32_t>(s.size());
  auto at = static_cast<int32_t>(i);
  U8_NEXT(bytes, at, length, c);
  i = static_cast<std::size_t>(at);
  return c;
}

// Han, kana, symbols and Hangul have no case: a shortcut past the property look-up.
bool caseless_block(UChar32 c) {
  return (c >= 0x3000 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7a3);
}

bool valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (next(s, i) < 0)
      return false;
  }
  return true;
}

enum class Scan { ascii_cased, other_cased, invalid };

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Lower-cases eight ASCII bytes at once: 0x20 is added to each byte from 'A' to 'Z'.
std::uint64_t ascii_lower8(std::uint64_t word) {
  const std::uint64_t above_z = word + kOnes * (0x7f - 'Z');
  const std::uint64_t from_a = word + kOnes * (0x80 - 'A');
  const std::uint64_t upper = (from_a ^ above_z) & kHighBits;
  return word | (upper >> 2);
}

bool continuation(unsigned char b) {
  return (b & 0xc0) == 0x80;
}

// Per byte of a word, 0x80 where the byte lies in [lo, hi]; valid for bytes of any value.
std::uint64_t in_range(std::uint64_t word, unsigned lo, unsigned hi) {
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t above = low7 + kOnes * (0x7f - (hi & 0x7f));
  const std::uint64_t from = low7 + kOnes * (0x80 - (lo & 0x7f));
  const std::uint64_t same_top = (lo & 0x80) ? word : ~word;
  return (above ^ from) & same_top & kHighBits;
}

// The branch-free lower-casing of text made only of ASCII and of U+3000 to U+9FFF (three
// bytes, lead E3 to E9), the mix of most notes; false, leaving `out` unspecified, for any
// other text, which takes the careful path. The structure check asks that exactly the two
// bytes after each lead byte are continuation bytes.
bool fast_lower(std::string_view s, std::string& out) {
  out.resize(s.size());
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  char* to = out.data();
  std::uint64_t bad = 0;
  std::uint64_t last_leads = 0;
  for (std::size_t i = 0; i < s.size(); i += 8) {
    std::uint64_t word = 0;
    const std::size_t n = std::min<std::size_t>(8, s.size() - i);
    std::memcpy(&word, in + i, n);
    const std::uint64_t high = word & kHighBits;
    const std::uint64_t upper = in_range(word, 'A', 'Z');
    const std::uint64_t continuation = high & ~(word << 1) & kHighBits;
    const std::uint64_t leads = in_range(word, 0xe3, 0xe9);
    const std::uint64_t expected =
        (leads << 8) | (leads << 16) | (last_leads >> 56) | (last_leads >> 48);
    bad |= (high & ~continuation & ~leads) | (continuation ^ (expected & kHighBits));
    // A lead in the padding's reach: the text ends inside a character.
    if (n < 8)
      bad |= (leads << 8 | leads << 16) & ~(~std::uint64_t{0} >> (64 - 8 * n)) & kHighBits;
    last_leads = leads;
    word |= upper >> 2;
    std::memcpy(to + i, &word, n);
  }
  bad |= (last_leads >> 48) & kHighBits;
  return bad == 0;
}

// One pass over `s` that checks UTF-8 and leaves its ASCII-lowered copy in `out`; the copy is
// the full lower-case mapping unless a letter outside ASCII has case (other_cased). Only
// upper-case ASCII is written after the first bulk copy.
Scan scan_lower(std::string_view s, std::string& out) {
  out.assign(s);
  const auto* in = reinterpret_cast<const unsigned char*>(s.data());
  char* to = out.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, in + i, 8);
      if ((word & kHighBits) == 0) {
        word = ascii_lower8(word);
        std::memcpy(to + i, &word, 8);
        i += 8;
        continue;
      }
    }
    const unsigned char b = in[i];
    if (b < 0x80) {
      if (b >= 'A' && b <= 'Z')
        to[i] = static_cast<char>(b + 32);
      ++i;
      continue;
    }
    // U+3000 to U+9FFF (lead bytes E3 to E9): symbols, kana and Han, none of them cased.
    if (b >= 0xe3 && b <= 0xe9 && i + 2 < n && continuation(in[i + 1]) && continuation(in[i + 2])) {
      i += 3;
      continue;
    }
    const UChar32 c = next(s, i);
    if (c < 0)
      return Scan::invalid;
    if (!caseless_block(c) && u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED))
      return valid(s.substr(i)) ? Scan::other_cased : Scan::invalid;
  }
  return Scan::ascii_cased;
}

bool icu_lower(std::string_view s, std::string& out) {
  out.resize(s.size() + 16);
  while (true) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        ucasemap_utf8ToLower(root_case_map(), out.data(), static_cast<int32_t>(out.size()),
                             s.data(), static_cast<int32_t>(s.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(n));
      continue;
    }
    if (U_FAILURE(status))
      return false;
    out.resize(static_cast<std::size_t>(n));
    return true;
  }
}

}  // namespace

std::optional<std::string> lower(std::string_view utf8) {
  std::string out;
  if (fast_lower(utf8, out))
    return out;
  switch (scan_lower(utf8, out)) {
    case Scan::invalid:
      return std::nullopt;
    case Scan::ascii_cased:
      return out;
    case Scan::other_cased:
      if (!icu_lower(utf8, out))
        return std::nullopt;
      return out;
  }
  return std::nullopt;
}

std::optional<bool> lower_contains(std::string_view haystack, std::string_view term,
                                   std::string& scratch) {
  if (fast_lower(haystack, scratch))
    return memmem(scratch.data(), scratch.size(), term.data(), term.size()) != nullptr;
  switch (scan_lower(haystack, scratch)) {
    case Scan::invalid:
      return std::nullopt;
    case Scan::ascii_cased:
      break;
    case Scan::other_cased:
      if (!icu_lower(haystack, scratch))
        return std::nullopt;
      break;
  }
  if (term.empty())
    return true;
  return memmem(scratch.data(), scratch.size(), term.data(), term.size()) != nullptr;
}

bool is_white_space(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::vector<std::string> terms(std::string_view query) {
  std::vector<std::string> out;
  std::size_t i = 0;
  std::size_t start = 0;
  bool in_term = false;
  while (i < query.size()) {
    const std::size_t at = i;
    const UChar32 c = next(query, i);
    const bool space = c >= 0 && is_white_space(static_cast<char32_t>(c));
    if (space && in_term) {
      out.push_back(lower(query.substr(start, at - start)).value_or(""));
      in_term = false;
    } else if (!space && !in_term) {
      start = at;
      in_term = true;
    }
  }
  if (in_term)
    out.push_back(lower(query.substr(start)).value_or(""));
  return out;
}

std::string_view trim(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    std::size_t i = begin;
    const UChar32 c = next(utf8, i);
    if (c < 0 || !is_white_space(static_cast<char32_t>(c)))
      break;
    begin = i;
  }
  std::size_t end = utf8.size();
  while (end > begin) {
    auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    auto at = static_cast<int32_t>(end);
    UChar32 c;
    U8_PREV(bytes, static_cast<int32_t>(begin), at, c);
    if (c < 0 || !is_white_space(static_cast<char32_t>(c)))
      break;
    end = static_cast<std::size_t>(at);
  }
  return utf8.substr(begin, end - begin);
}

std::size_t char_count(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    (void)next(utf8, i);
    ++count;
  }
  return count;
}

std::string_view slice(std::string_view utf8, std::size_t start, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < start && i < utf8.size(); ++k)
    (void)next(utf8, i);
  const std::size_t begin = i;
  for (std::size_t k = 0; k < n && i < utf8.size(); ++k)
    (void)next(utf8, i);
  return utf8.substr(begin, i - begin);
}

std::string_view prefix(std::string_view utf8, std::size_t n) {
  return slice(utf8, 0, n);
}

}  // namespace pellora::storage::text
