// The island's outline: body rectangle, outline polygon, pager pill and close circle, built
// from the animated size, openness and dock weights. Canvas coordinates, origin top-left.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json_record.h"
#include "base/rect.h"

namespace pellora::island::geometry {

using Rect = pellora::Rect;

enum class Edge { top, left, right };
constexpr auto json_names(Edge) {
  return std::array{std::pair{Edge::top, "top"}, std::pair{Edge::left, "left"},
                    std::pair{Edge::right, "right"}};
}
// Reading names the three accepted values in its error.
Status json_read(const json::Value& value, Edge& edge);
void json_write(std::string& out, const Edge& edge);
const char* edge_name(Edge edge);

using Point = std::array<double, 2>;  // [x, y]
using Polygon = std::vector<Point>;

// The animated shape, from the current spring values.
struct Shape {
  double width = 0;
  double height = 0;
  double openness = 0;
  double top = 0;
  double left = 0;
  double right = 0;
};

struct Geometry {
  Edge edge = Edge::top;
  bool expanded = false;
  double width = 0;  // canvas, points
  double height = 0;
  Rect body;
  std::optional<Rect> pager;
  std::optional<Rect> close;
  double control_opacity = 0;
  std::vector<Polygon> contours;  // body outline, then pager pill and close circle

  bool operator==(const Geometry&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("edge", &Geometry::edge),
                      json::field("expanded", &Geometry::expanded),
                      json::field("width", &Geometry::width),
                      json::field("height", &Geometry::height),
                      json::field("body", &Geometry::body),
                      json::field("pager", &Geometry::pager),
                      json::field("close", &Geometry::close),
                      json::field("controlOpacity", &Geometry::control_opacity),
                      json::field("contours", &Geometry::contours)};
  }

  static Geometry animated(Edge edge, bool expanded, const Shape& shape);
  // Moves every rectangle and point by (dx, dy).
  void translate(double dx, double dy);
};

// Which corners of a rounded rectangle stay square.
enum class Corners { square_left = 1, square_right = 2, round = 3 };
Polygon rounded(const Rect& rect, Corners kind, double radius);

}  // namespace pellora::island::geometry
