#include "storage/text.h"

#include <string.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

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

enum class Scan { ascii_cased, other_cased, invalid };

Scan scan(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const UChar32 c = next(s, i);
    if (c < 0)
      return Scan::invalid;
    if (caseless_block(c))
      continue;
    if (u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_LOWERCASED))
      return Scan::other_cased;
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

void ascii_lower(std::string_view s, std::string& out) {
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
}

}  // namespace

std::optional<std::string> lower(std::string_view utf8) {
  std::string out;
  switch (scan(utf8)) {
    case Scan::invalid:
      return std::nullopt;
    case Scan::ascii_cased:
      ascii_lower(utf8, out);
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
  switch (scan(haystack)) {
    case Scan::invalid:
      return std::nullopt;
    case Scan::ascii_cased:
      ascii_lower(haystack, scratch);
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
