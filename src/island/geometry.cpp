/*
 * Builds the island's outline as polygons and reads and writes edge names as JSON.
 * Geometry::animated blends the docked and floating shapes by the spring weights and adds the
 * pager pill and close circle once the island is open enough. Body and pill are chains of sampled
 * corners whose straight sides are simply the gaps between neighbouring points. The result sits at
 * a fixed margin from the origin until translate moves it.
 */
#include "island/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellora::island::geometry {
namespace {

constexpr double kMargin = 16;       // canvas margin around the body
// Equals a distance of 0.0001 points.
constexpr double kSamePoint = 1e-8;  // squared distance below which samples merge
constexpr int kCornerSamples = 25;   // t = k / 24
constexpr int kCirclePoints = 96;
constexpr double kControlRadius = 14;  // pager pill and close circle

double distance2(const Point& a, const Point& b) {
  const double dx = a[0] - b[0];
  const double dy = a[1] - b[1];
  return dx * dx + dy * dy;
}

// Appends one corner: a quadratic Bézier from p0 through control p1 to p2.
void corner(Polygon& out, Point p0, Point p1, Point p2) {
  // With radius 0 the three points coincide and the 25 samples merge into one, which gives a
  // square corner.
  for (int k = 0; k < kCornerSamples; ++k) {
    const double t = static_cast<double>(k) / (kCornerSamples - 1);
    const double a = (1 - t) * (1 - t);
    const double b = 2 * t * (1 - t);
    const double c = t * t;
    const Point p{a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]};
    if (out.empty() || distance2(out.back(), p) >= kSamePoint)
      out.push_back(p);
  }
}

void close_ring(Polygon& out) {
  // The ring is closed implicitly. On the pager, radius 14 is half the height of 28, so the last
  // corner ends where the first began and that point must go.
  if (out.size() > 1 && distance2(out.back(), out.front()) < kSamePoint)
    out.pop_back();
}

}  // namespace

Status json_read(const json::Value& value, Edge& edge) {
  if (!value.is_string())
    return json::mismatch(value, "a string");
  for (const auto& [e, name] : json_names(Edge{})) {
    if (value.as_string() == name) {
      edge = e;
      return {};
    }
  }
  // The output edge is left untouched on failure.
  return fail("unknown variant `" + value.as_string() +
              "`, expected one of `top`, `left`, `right`");
}

const char* edge_name(Edge edge) {
  switch (edge) {
    case Edge::left:
      return "left";
    case Edge::right:
      return "right";
    case Edge::top:
      break;
  }
  return "top";
}

void json_write(std::string& out, const Edge& edge) {
  json::write(out, std::string(edge_name(edge)));
}

Polygon rounded(const Rect& rect, Corners kind, double radius) {
  const double l = kind == Corners::square_left ? 0 : radius;
  const double q = kind == Corners::square_right ? 0 : radius;
  const double x0 = rect.x;
  const double y0 = rect.y;
  const double x1 = x0 + rect.width;
  const double y1 = y0 + rect.height;
  Polygon out;
  corner(out, {x0, y0 + l}, {x0, y0}, {x0 + l, y0});
  corner(out, {x1 - q, y0}, {x1, y0}, {x1, y0 + q});
  corner(out, {x1, y1 - q}, {x1, y1}, {x1 - q, y1});
  corner(out, {x0 + l, y1}, {x0, y1}, {x0, y1 - l});
  close_ring(out);
  return out;
}

Geometry Geometry::animated(Edge edge, bool expanded, const Shape& s) {
  const double w = s.width;
  const double h = s.height;
  const double m = std::clamp(s.openness, 0.0, 1.0);
  // The weight left over from the three docked edges: 1 when floating, which gives all four
  // corners radius 18. The floor at 0 handles weights that sum past 1.
  const double free = std::max(1 - s.top - s.left - s.right, 0.0);
  const double f = 18 * free;
  const double b = 14 + 10 * m;
  // How far the sides are drawn in below a top dock. Collapsed at the top, u is 6 and tl is 0, so
  // the first corner curves from (16, 16) to (22, 22) and flares into the screen edge; the bottom
  // corners get radius 14. Fully open, these are 19 and 24.
  const double u = s.top * (6 + 13 * m);
  const double tl = f + s.right * b;
  const double bl = f + (s.top + s.right) * b;
  const double br = f + (s.top + s.left) * b;
  const double tr = f + s.left * b;
  const double o = kMargin;

  Polygon body;
  corner(body, {o + tl, o}, {o + u, o}, {o + u, o + u + tl});
  corner(body, {o + u, h + o - bl}, {o + u, h + o}, {o + u + bl, h + o});
  corner(body, {w + o - u - br, h + o}, {w + o - u, h + o}, {w + o - u, h + o - br});
  corner(body, {w + o - u, o + u + tr}, {w + o - u, o}, {w + o - tr, o});
  close_ring(body);

  Geometry g;
  g.edge = edge;
  g.expanded = expanded;
  g.width = w + 2 * o;
  g.body = {o, o, w, h};
  // Stays 0 up to openness 0.65, then rises to 1: 0.825 gives 0.5. At 0 there is one contour and
  // no pager or close rectangle.
  g.control_opacity = std::clamp((m - 0.65) / 0.35, 0.0, 1.0);
  g.contours.push_back(std::move(body));
  if (g.control_opacity > 0) {
    // Pill 128, gap 8 and button 28 make the centred 164. For w = 440 the pill starts at 154 and
    // the button at 290, whose centre 304 is pager.x + 150.
    const Rect pager{(w - 164) / 2 + o, h + 24, 128, 28};
    const Rect close{pager.x + 136, h + 24, 28, 28};
    g.contours.push_back(rounded(pager, Corners::round, kControlRadius));
    Polygon circle;
    const double cx = pager.x + 150;
    const double cy = h + 38;
    for (int k = 0; k < kCirclePoints; ++k) {
      const double a = 2 * std::numbers::pi * k / kCirclePoints;
      circle.push_back({cx + kControlRadius * std::cos(a), cy + kControlRadius * std::sin(a)});
    }
    g.contours.push_back(std::move(circle));
    g.pager = pager;
    g.close = close;
    // Controls end at h + 52, plus the margin of 16.
    g.height = h + 68;
  } else {
    g.height = h + 2 * o;
  }
  return g;
}

// Rectangles and contours must move together, since both describe the same shapes; width and
// height are sizes and stay.
void Geometry::translate(double dx, double dy) {
  auto shift = [&](Rect& r) {
    r.x += dx;
    r.y += dy;
  };
  shift(body);
  if (pager)
    shift(*pager);
  if (close)
    shift(*close);
  for (auto& polygon : contours) {
    for (auto& p : polygon) {
      p[0] += dx;
      p[1] += dy;
    }
  }
}

}  // namespace pellora::island::geometry
