/*
 * Computes the search window's rectangle in whole points. place() picks a reference point, finds
 * the display holding it, limits the size to that display's work area, chooses a position and then
 * pulls it inside the margins. Arithmetic is done in 64 bits and narrowed only at the end.
 */
#include "search_window/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pellora::search_window {

namespace {

constexpr double kAnchorLimit = 1'000'000;
constexpr int kMargin = 20;
constexpr int kGap = 8;  // with the inset, 10 points between the panel and the button

// Position may be negative but size may not. The limit is exclusive and keeps the later
// conversions to integers well within range.
bool valid(const Anchor& a) {
  for (double v : {a.x, a.y, a.width, a.height}) {
    if (!std::isfinite(v) || std::abs(v) >= kAnchorLimit)
      return false;
  }
  return a.width > 0 && a.height > 0;
}

struct Point {
  double x = 0;
  double y = 0;
};

// Frames are half-open, so with displays at 0 to 1440 and from 1440 on, x = 1440 belongs to the
// second only. A point outside every frame falls back to the first display. The result points into
// `list`.
const island::placement::Display* display_at(const island::placement::Displays& list, Point p) {
  for (const auto& d : list) {
    const auto& f = d.frame;
    if (p.x >= f.x && p.y >= f.y && p.x < f.x + f.width && p.y < f.y + f.height)
      return &d;
  }
  return list.empty() ? nullptr : &list.front();
}

// Within [low, high], pinned to `low` when a small work area leaves no range at all.
std::int64_t within(std::int64_t v, std::int64_t low, std::int64_t high) {
  // std::clamp is undefined when low exceeds high; here the outer max decides, so low 20 and high
  // -10 give 20.
  return std::max(low, std::min(v, high));
}

}  // namespace

Result<native::Rect> place(const PlaceInput& in, const island::placement::Displays& displays) {
  const std::int64_t rx = in.reference.x;
  const std::int64_t ry = in.reference.y;
  const std::int64_t rw = in.reference.width;
  const std::int64_t rh = in.reference.height;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  Point reference{static_cast<double>(rx + rw / 2), static_cast<double>(ry + rh / 2)};
  if (in.anchor) {
    if (!valid(*in.anchor))
      return fail("无效搜索入口位置");
    // The anchor is relative to the main window's page, so the reference origin turns it into
    // desktop coordinates.
    left = static_cast<double>(rx) + in.anchor->x;
    top = static_cast<double>(ry) + in.anchor->y;
    right = left + in.anchor->width;
    bottom = top + in.anchor->height;
    reference = {(left + right) / 2, (top + bottom) / 2};
  }
  const auto* display = display_at(displays, reference);
  if (!display)
    return fail("没有可用显示器");
  const auto wx = static_cast<std::int64_t>(std::round(display->work.x));
  const auto wy = static_cast<std::int64_t>(std::round(display->work.y));
  const auto ww = static_cast<std::int64_t>(std::round(display->work.width));
  const auto wh = static_cast<std::int64_t>(std::round(display->work.height));
  // 40 is the margin on both sides: a work area 800 wide cuts the 900 of the details view to 760.
  // The floor of 1 keeps the size positive.
  const std::int64_t w = std::min<std::int64_t>(in.details ? kDetailsWidth : kListWidth,
                                                std::max<std::int64_t>(ww - 40, 1));
  const std::int64_t h = std::max<std::int64_t>(
      1, std::min<std::int64_t>(wh - 40, in.details ? kDetailsHeight : kListHeight));

  std::int64_t x = rx;
  std::int64_t y = ry;
  if (in.anchor) {
    // Lines up the panel's right edge with the button's: right 1000 and width 500 give x 518, so
    // the window ends at 1018 and its panel, 18 further in, at 1000.
    x = static_cast<std::int64_t>(std::trunc(right)) - w + kPanelInset;
    const std::int64_t above = static_cast<std::int64_t>(std::trunc(top)) - h + kGap;
    const std::int64_t below = static_cast<std::int64_t>(std::trunc(bottom)) - kGap;
    // Above the button is preferred. Below is used only when above breaks the top margin and below
    // fits; when neither fits, above is taken and clamped.
    y = above >= wy + kMargin || below + h > wy + wh - kMargin ? above : below;
  } else if (in.from_main) {
    x = (2 * rx + rw - kListWidth) / 2;
    y = ry + 56;
  }
  x = within(x, wx + kMargin, wx + ww - w - kMargin);
  y = within(y, wy + kMargin, wy + wh - h - kMargin);
  return native::Rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                      static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

}  // namespace pellora::search_window
