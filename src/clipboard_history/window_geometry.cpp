/*
 * Works out window rectangles by arithmetic alone, holding no state. A point picks the screen, the
 * size is cut to that screen's work area, and the position is clamped into it before rounding to
 * whole points. The side chosen for the preview has to be passed back in as `left` at the next
 * layout.
 */
#include "clipboard_history/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace pellora::clipboard_history::window {
namespace {

// The right and bottom edges are excluded, so with screens at 0 to 1920 and 1920 to 3840 a point
// at 1920 belongs to the second.
const Area& holding(const std::vector<Area>& areas, double x, double y) {
  for (const Area& area : areas) {
    const Box& f = area.frame;
    if (x >= f.x && y >= f.y && x < f.x + f.width && y < f.y + f.height)
      return area;
  }
  return areas.front();
}

// Clamps to [low, high], preferring `low` when the range is empty (a narrow work area).
double clamp_into(double value, double low, double high) {
  return std::max(low, std::min(value, high));
}

std::int32_t whole(double value) {
  return static_cast<std::int32_t>(std::round(value));
}

}  // namespace

std::string_view side_name(Side side) {
  switch (side) {
    case Side::right:
      return "right";
    case Side::left:
      return "left";
    case Side::overlay:
      return "overlay";
  }
  return "right";
}

Placed initial_place(const std::vector<Area>& areas, double x, double y) {
  const Box& work = holding(areas, x, y).work;
  const double w = std::min(work.width, kListWidth);
  const double h = std::min(work.height, kListHeight);
  // On a work area 1920 wide, a pointer at 1900 asks for 1912 and gets 1548.
  const double left = clamp_into(x + kAnchorGap, work.x, work.x + work.width - w);
  const double top = clamp_into(y + kAnchorGap, work.y, work.y + work.height - h);
  return {whole(left), whole(top), whole(w), whole(h)};
}

Layout layout(const std::vector<Area>& areas, const Placed& bounds, bool left, bool expanded) {
  const Box& work =
      holding(areas, bounds.x + bounds.width / 2.0, bounds.y + bounds.height / 2.0).work;
  const double w = std::min(work.width, kListWidth);
  const double h = std::min(work.height, kListHeight);
  // Recovers the list's own x: a window at 412 with the preview on its left has its list at 700.
  const double x0 = bounds.x + (left ? kPreviewWidth : 0);
  double x = clamp_into(x0, work.x, work.x + work.width - w);
  const double y = clamp_into(bounds.y, work.y, work.y + work.height - h);
  Side side = Side::right;
  double width = w;
  if (expanded) {
    // With 1920 to fill, a list at 1200 ends at 1860 and widens rightward; one at 1548 would end
    // at 2208, so it moves to 1260.
    if (x + w + kPreviewWidth <= work.x + work.width) {
      width = w + kPreviewWidth;
    } else if (x - kPreviewWidth >= work.x) {
      side = Side::left;
      x -= kPreviewWidth;
      width = w + kPreviewWidth;
    } else {
      side = Side::overlay;
    }
  }
  return {{whole(x), whole(y), whole(width), whole(h)}, side};
}

}  // namespace pellora::clipboard_history::window
