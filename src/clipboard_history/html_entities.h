// The named character references of HTML (the table in html_entities.cpp is generated).
#pragma once

#include <string_view>

namespace pellora::clipboard_history::html {

inline constexpr std::size_t kLongestEntityName = 32;  // bytes, ";" included

struct Entity {
  std::string_view name;  // without "&"; ends in ";" unless a legacy form
  char32_t first;
  char32_t second;  // 0 when the reference stands for one scalar
};

// The entity with exactly this name, or null.
const Entity* find_entity(std::string_view name);

}  // namespace pellora::clipboard_history::html
