// The rules of a shortcut save before anything is registered: every text parses, no two actions
// share a combination, and a changed combination isn't one that another action holds now
// (moving a combination takes two saves). Pure.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "base/result.h"
#include "system_entry/bindings.h"
#include "system_entry/shortcut.h"

namespace pellora::system_entry {

// The actions of reveal, collect and clipboard, in that order.
inline constexpr std::array<const char*, 3> kActions = {"toggle", "collect", "clipboard"};

using Keys = std::array<std::optional<HotKey>, 3>;

std::array<std::string, 3> texts(const Bindings& bindings);
// A stored text that no longer parses counts as no shortcut.
Keys parsed_or_empty(const Bindings& bindings);
// The new combinations, or the first refusal.
[[nodiscard]] Result<Keys> check_new(const Bindings& current, const Bindings& next);

}  // namespace pellora::system_entry
