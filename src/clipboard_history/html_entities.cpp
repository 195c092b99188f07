// The named character references of HTML, sorted bytewise; the build writes the table from
// Python's copy of the standard's list. Names without ";" are the legacy forms that HTML also
// accepts unterminated.
#include "clipboard_history/html_entities.h"

#include <algorithm>
#include <array>

namespace pellora::clipboard_history::html {
namespace {

constexpr Entity kEntities[] = {
#include "html_entity_table.inc"
};

}  // namespace

const Entity* find_entity(std::string_view name) {
  auto end = std::end(kEntities);
  auto it = std::lower_bound(std::begin(kEntities), end, name,
                             [](const Entity& e, std::string_view n) { return e.name < n; });
  return it != end && it->name == name ? &*it : nullptr;
}

}  // namespace pellora::clipboard_history::html
