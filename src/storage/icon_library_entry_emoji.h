// The emoji table: every recommended (RGI) emoji of the Unicode data that ICU carries, skin
// tones and sequences included, each accepted in every spelling with or without its emoji
// variation selectors (U+FE0F). Emoji icons and emoji library entries must equal one spelling
// exactly. Built once on first use; thread-safe.
#pragma once

#include <string_view>

namespace pellora::storage::emoji {

bool listed(std::string_view text);

}  // namespace pellora::storage::emoji
