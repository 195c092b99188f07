// Placing the island from the settings window: the controls it reads and the changes it makes.
// Pure rules on the locked controller; the commands around them save and roll back.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "island/controller.h"

namespace pellora::island::motion {

struct SizeChange {
  double width = 0;
  double height = 0;
};

struct DockChange {
  std::string monitor;  // a display key, compared exactly
  geometry::Edge edge = geometry::Edge::top;
  double side_position = 0;  // percent of the free height of the work area
};

// A JSON object tagged by "type": "size" or "dock".
struct WindowChange {
  std::variant<SizeChange, DockChange> change;
};
Status json_read(const json::Value& value, WindowChange& change);
void json_write(std::string& out, const WindowChange& change);

struct WindowControls {
  WindowMemory memory;
  std::vector<std::string> monitors;  // display keys, in list order
  double side_position = 0;
  double max_width = 0;
  double max_height = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("memory", &WindowControls::memory),
                      json::field("monitors", &WindowControls::monitors),
                      json::field("sidePosition", &WindowControls::side_position),
                      json::field("maxWidth", &WindowControls::max_width),
                      json::field("maxHeight", &WindowControls::max_height)};
  }
};

WindowControls window_controls(const Controller& c);
// Applies a change; a refused change leaves the controller untouched.
Status configure_window(Controller& c, const WindowChange& change);
// Puts back the placement of a copy taken before a change whose save failed.
void restore_window_geometry(Controller& c, const Controller& saved);

}  // namespace pellora::island::motion
