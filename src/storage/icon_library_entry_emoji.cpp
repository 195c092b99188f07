#include "storage/icon_library_entry_emoji.h"

#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/usetiter.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace pellora::storage::emoji {
namespace {

constexpr char16_t kVariation = 0xFE0F;

// The emoji itself and each spelling that leaves out some of its variation selectors.
void add_spellings(const icu::UnicodeString& emoji, std::unordered_set<std::string>& out) {
  std::vector<int32_t> selectors;
  for (int32_t i = 0; i < emoji.length(); ++i)
    if (emoji.charAt(i) == kVariation)
      selectors.push_back(i);
  const unsigned subsets = 1u << selectors.size();
  for (unsigned drop = 0; drop < subsets; ++drop) {
    icu::UnicodeString spelling;
    std::size_t next = 0;
    for (int32_t i = 0; i < emoji.length(); ++i) {
      const bool selector = next < selectors.size() && selectors[next] == i;
      if (selector && (drop >> next++) & 1u)
        continue;
      spelling.append(emoji.charAt(i));
    }
    std::string utf8;
    out.insert(spelling.toUTF8String(utf8));
  }
}

std::unordered_set<std::string> build() {
  std::unordered_set<std::string> spellings;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set(icu::UnicodeString(u"[:RGI_Emoji:]"), status);
  if (U_FAILURE(status))
    return spellings;
  for (icu::UnicodeSetIterator it(set); it.next();)
    add_spellings(it.getString(), spellings);
  return spellings;
}

}  // namespace

bool listed(std::string_view text) {
  static const std::unordered_set<std::string> spellings = build();
  return spellings.contains(std::string(text));
}

}  // namespace pellora::storage::emoji
