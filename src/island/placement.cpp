#include "island/placement.h"

#include <charconv>

namespace pellora::island::placement {
namespace {

constexpr double kSnapArm = 24;   // distance from an edge that arms a candidate
constexpr double kSnapKeep = 40;  // distance within which the previous candidate stays

}  // namespace

bool matches(const Display& display, std::string_view remembered) {
  if (display.key == remembered)
    return true;
  const auto dot = remembered.find(" · ");
  const std::string_view name = remembered.substr(0, dot);
  if (name == display.key)
    return true;
  const auto tag = display.key.rfind(" #");
  return tag != std::string::npos && std::string_view(display.key).substr(0, tag) == name;
}

std::optional<std::size_t> find_match(const Displays& displays, std::string_view remembered) {
  for (std::size_t i = 0; i < displays.size(); ++i) {
    if (matches(displays[i], remembered))
      return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> find_key(const Displays& displays, std::string_view key) {
  for (std::size_t i = 0; i < displays.size(); ++i) {
    if (displays[i].key == key)
      return i;
  }
  return std::nullopt;
}

std::string monitor_label(const Display& display) {
  char number[32];
  const auto end = std::to_chars(number, number + sizeof number, display.scale * 100).ptr;
  return display.key + " · " + std::string(number, end) + "%";
}

std::optional<geometry::Edge> snap_edge(const geometry::Rect& f,
                                        std::optional<geometry::Edge> previous, double px,
                                        double py) {
  using geometry::Edge;
  // Written so that a NaN coordinate counts as outside.
  if (!(px >= f.x && px <= f.x + f.width && py >= f.y && py <= f.y + f.height))
    return std::nullopt;
  const double from_left = px - f.x;
  const double from_right = f.x + f.width - px;
  const double from_top = py - f.y;
  if (previous == Edge::top && from_top <= kSnapKeep)
    return Edge::top;
  if (previous == Edge::left && from_left <= kSnapKeep)
    return Edge::left;
  if (previous == Edge::right && from_right <= kSnapKeep)
    return Edge::right;
  if (from_left <= kSnapArm)
    return Edge::left;
  if (from_right <= kSnapArm)
    return Edge::right;
  if (from_top <= kSnapArm)
    return Edge::top;
  return std::nullopt;
}

}  // namespace pellora::island::placement
