// Displays as the island sees them, and the placement rules that only need a display: which
// remembered key a display answers to, and which edge a dragged island would snap to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "island/geometry.h"

namespace pellora::island::placement {

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// One display, in island coordinates (points, origin at the primary display's top-left).
struct Display {
  Size notch;       // camera housing; 0 x 0 where there is none
  std::string key;  // localized name, " #" and an eight-digit hexadecimal tag
  double scale = 1;
  geometry::Rect frame;
  geometry::Rect work;  // without panels and docks
  bool operator==(const Display&) const = default;
};

using Displays = std::vector<Display>;

// Whether the display answers to a remembered key, by full key or by its name part.
bool matches(const Display& display, std::string_view remembered);
// The index of the first display in list order that matches, if any.
std::optional<std::size_t> find_match(const Displays& displays, std::string_view remembered);
// The index of the display whose key is exactly `key`, if any.
std::optional<std::size_t> find_key(const Displays& displays, std::string_view key);

// "key · 200%": the label of a display in the presented layout.
std::string monitor_label(const Display& display);

// The edge a dragged island would dock to, with hysteresis for the previous candidate.
std::optional<geometry::Edge> snap_edge(const geometry::Rect& frame,
                                        std::optional<geometry::Edge> previous, double px,
                                        double py);

}  // namespace pellora::island::placement
