// Where the island was, as the settings row remembers it. Mirrors the store's window record
// field for field (same JSON), so that the desktop glue converts one into the other.
#pragma once

#include <optional>
#include <string>

#include "base/json_record.h"
#include "island/geometry.h"

namespace pellora::island::motion {

struct DockMemory {
  std::string monitor;
  geometry::Edge edge = geometry::Edge::top;
  double side_y = 0;
  bool operator==(const DockMemory&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("monitor", &DockMemory::monitor),
                      json::field("edge", &DockMemory::edge),
                      json::field("sideY", &DockMemory::side_y)};
  }
};

struct WindowMemory {
  std::string monitor;
  std::string edge = "top";  // text as stored; unknown text reads as top
  bool floating = false;
  double x = 80;
  double y = 80;
  double width = 440;
  double height = 480;
  double side_y = 160;
  std::optional<DockMemory> dock;
  bool operator==(const WindowMemory&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("monitor", &WindowMemory::monitor),
                      json::field("edge", &WindowMemory::edge),
                      json::field("floating", &WindowMemory::floating),
                      json::field("x", &WindowMemory::x),
                      json::field("y", &WindowMemory::y),
                      json::field("width", &WindowMemory::width),
                      json::field("height", &WindowMemory::height),
                      json::field("sideY", &WindowMemory::side_y),
                      json::field("dock", &WindowMemory::dock)};
  }
};

}  // namespace pellora::island::motion
