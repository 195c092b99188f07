#include "storage/icon_library_entry_emoji.h"

#include <algorithm>
#include <iterator>

namespace pellora::storage::emoji {
namespace {

// Sorted bytewise, written by the build from the pinned emoji data.
constexpr std::string_view kSpellings[] = {
#include "emoji_table.inc"
};

}  // namespace

bool listed(std::string_view text) {
  return std::binary_search(std::begin(kSpellings), std::end(kSpellings), text);
}

}  // namespace pellora::storage::emoji
