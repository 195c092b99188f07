/*
 * Cuts the excerpt shown with a search hit. The match is found in the lower-cased text but the
 * excerpt comes from the original, and lower-casing can change the number of characters, so
 * source_char maps the position back.
 */
#include <unicode/utf8.h>

#include "storage/search.h"
#include "storage/text.h"

namespace pellora::storage::search {
namespace {

constexpr std::size_t kLead = 28;
constexpr std::size_t kLength = 150;
constexpr std::string_view kEllipsis = "…";

// The character of `text` whose lower-case expansion holds lower-cased character `k`; 0 when
// the text ends first.
std::size_t source_char(std::string_view text, std::size_t k) {
  std::size_t seen = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < text.size(); ++index) {
    const std::size_t start = i;
    auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto at = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(bytes, at, static_cast<int32_t>(text.size()), c);
    i = static_cast<std::size_t>(at);
    // ASCII lowers one to one. Other characters may expand: "İ" becomes two, so in "İab" the
    // lowered character 3 is "b", at index 2 of the original.
    std::size_t expands = 1;
    if (c >= 0x80) {
      auto lowered = text::lower(text.substr(start, i - start));
      expands = lowered ? text::char_count(*lowered) : 1;
    }
    if (k < seen + expands)
      return index;
    seen += expands;
  }
  return 0;
}

}  // namespace

std::string snippet(std::string_view text, const std::vector<std::string>& terms) {
  std::size_t c = 0;
  const std::string lowered = text::lower(text).value_or(std::string(text));
  // npos is the largest value, so a term that is absent cannot replace an earlier match.
  std::size_t first = std::string::npos;
  for (const auto& term : terms) {
    const std::size_t at = lowered.find(term);
    if (at < first)
      first = at;
  }
  if (first != std::string::npos) {
    c = source_char(text, text::char_count(std::string_view(lowered).substr(0, first)));
  }
  // A match at character 40 starts the excerpt at 12, with "…" in front; one at 28 or less starts
  // it at 0 without.
  const std::size_t start = c > kLead ? c - kLead : 0;
  std::string out;
  if (c > kLead)
    out += kEllipsis;
  out += text::slice(text, start, kLength);
  if (text::char_count(text) > start + kLength)
    out += kEllipsis;
  return out;
}

}  // namespace pellora::storage::search
