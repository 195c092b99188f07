// A rectangle in one unit (points, unless its user says otherwise), with the origin at the
// top-left and y growing downward; read from and written to JSON as {x, y, width, height}.
#pragma once

#include <tuple>

#include "base/json_record.h"

namespace pellora {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("x", &Rect::x), json::field("y", &Rect::y),
                      json::field("width", &Rect::width), json::field("height", &Rect::height)};
  }
};

}  // namespace pellora
