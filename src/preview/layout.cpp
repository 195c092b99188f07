/*
 * Turns the desktop's displays into the coordinates a page works in, and refuses requests outside
 * fixed limits. prepare_layout measures one box around the displays and shifts each rectangle by
 * its corner, while check_region tests a rectangle in the unshifted coordinates. check_material
 * and shown_size stand apart: one bounds numbers, the other reads an image's size. Nothing is kept
 * between calls.
 */
#include "preview/layout.h"

#include <algorithm>
#include <cmath>

#include "image/decoder.h"
#include "image/format.h"

namespace pellora::preview {
namespace {

using island::geometry::Rect;

std::array<double, 4> moved(const Rect& r, double dx, double dy) {
  return {r.x - dx, r.y - dy, r.width, r.height};
}

// Right and bottom edges are outside, so a point on a seam belongs to one display: with frames 0
// to 1920 and 1920 to 3840, x = 1920 is in the second.
bool holds(const Rect& frame, std::int64_t x, std::int64_t y) {
  return x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
}

}  // namespace

Layout prepare_layout(island::placement::Displays displays,
                      std::optional<native::Rect> main_window) {
  if (main_window) {
    const std::int64_t cx = main_window->x + main_window->width / 2;
    const std::int64_t cy = main_window->y + main_window->height / 2;
    // Stable, so the displays keep their given order within both groups.
    std::ranges::stable_partition(
        displays, [&](const island::placement::Display& d) { return holds(d.frame, cx, cy); });
  }
  // Starting from 0 keeps the point (0, 0) in the box. A display 1280 wide at x = -1280 beside one
  // 1920 wide at 0 gives width 3200 and moves them to 0 and 1280.
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  for (const auto& d : displays) {
    left = std::min(left, d.frame.x);
    top = std::min(top, d.frame.y);
    right = std::max(right, d.frame.x + d.frame.width);
    bottom = std::max(bottom, d.frame.y + d.frame.height);
  }
  Layout out;
  out.width = right - left;
  out.height = bottom - top;
  out.origin = {static_cast<std::int64_t>(std::trunc(left)),
                static_cast<std::int64_t>(std::trunc(top))};
  for (const auto& d : displays)
    out.displays.push_back({moved(d.frame, left, top), moved(d.work, left, top)});
  return out;
}

Status check_region(const island::placement::Displays& displays,
                    const std::array<std::int32_t, 4>& bounds) {
  const auto [x, y, w, h] = bounds;
  const auto some = [&](auto test) { return std::ranges::any_of(displays, test); };
  // Summed as double, since x + w can overflow 32 bits.
  const double right = static_cast<double>(x) + w;
  const double bottom = static_cast<double>(y) + h;
  // Each edge may be met by a different display, so a rectangle across two screens passes. With no
  // displays, all are refused.
  const bool inside = w >= 1 && h >= 1 && some([&](const auto& d) { return d.frame.x <= x; }) &&
                      some([&](const auto& d) { return d.frame.y <= y; }) &&
                      some([&](const auto& d) { return d.frame.x + d.frame.width >= right; }) &&
                      some([&](const auto& d) { return d.frame.y + d.frame.height >= bottom; });
  if (!inside)
    return fail("无效的预览区域");
  return {};
}

Status check_material(const std::array<double, 4>& rect, double dpi) {
  const auto refused = [] { return fail("材质区域超出限制"); };
  if (!std::isfinite(dpi) || dpi < 0.5 || dpi > 8)
    return refused();
  for (double v : rect)
    if (!std::isfinite(v) || std::abs(v) > 100'000)
      return refused();
  // At dpi 2 a width of 400 becomes 800, and 800 * 48 = 38400 passes. At dpi 8 the product caps
  // the width near 5461, before 8192 does.
  const double width = rect[2] * dpi;
  if (width < 1 || width > 8'192 || rect[3] <= 0 || width * (24 * dpi) > 1'048'576)
    return refused();
  return {};
}

Result<std::array<std::uint32_t, 2>> shown_size(std::string_view bytes) {
  std::unique_ptr<image::Decoder> decoder;
  switch (image::recognise(bytes)) {
    case image::Format::png:
      decoder = image::open_png(bytes);
      break;
    case image::Format::jpeg:
      decoder = image::open_jpeg(bytes);
      break;
    case image::Format::webp:
      decoder = image::open_webp(bytes);
      break;
    case image::Format::bmp:
      decoder = image::open_bmp(bytes);
      break;
    default:
      return fail("无法识别图片格式");
  }
  if (!decoder)
    return fail("图片损坏或尺寸超限");
  const image::Header header = decoder->header();
  auto orientation = decoder->orientation();
  if (!orientation)
    return fail("图片方向信息无法读取");
  // A header of 4000 by 3000 whose orientation swaps the axes is answered as 3000 by 4000.
  if (image::swaps_axes(*orientation))
    return std::array<std::uint32_t, 2>{header.height, header.width};
  return std::array<std::uint32_t, 2>{header.width, header.height};
}

}  // namespace pellora::preview
