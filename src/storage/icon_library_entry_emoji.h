// The emoji table: every emoji of the pinned emoji data (skin-tone variants included), each in
// every spelling that the data lists for it, with and without the emoji variation selector
// U+FE0F. Emoji icons and emoji library entries must equal one spelling exactly. A constant
// table; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace pellora::storage::emoji {

bool listed(std::string_view text);

}  // namespace pellora::storage::emoji
