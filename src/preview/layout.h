// The preview page's view of the screens, and the checks of what it asks for. Pure functions:
// the displays and the main window's bounds come in as arguments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_record.h"
#include "base/result.h"
#include "island/placement.h"
#include "native/desktop.h"

namespace pellora::preview {

// Host units per page unit, and the pointer travel that turns a press into a drag.
inline constexpr int kDpi = 1;
inline constexpr int kDragThreshold = 4;

// One display as the page sees it: frame and work area as [x, y, width, height].
struct DisplayBox {
  std::array<double, 4> bounds{};
  std::array<double, 4> work{};
  static constexpr auto json_fields() {
    return std::tuple{json::field("bounds", &DisplayBox::bounds),
                      json::field("work", &DisplayBox::work)};
  }
};

// The answer of `preview_prepare`, its keys in the page's reading order.
struct Layout {
  double width = 0;
  double height = 0;
  int dpi = kDpi;
  std::array<std::int64_t, 2> origin{};
  std::array<int, 2> drag_threshold{kDragThreshold, kDragThreshold};
  std::vector<DisplayBox> displays;
  static constexpr auto json_fields() {
    return std::tuple{json::field("width", &Layout::width),
                      json::field("height", &Layout::height),
                      json::field("dpi", &Layout::dpi),
                      json::field("origin", &Layout::origin),
                      json::field("dragThreshold", &Layout::drag_threshold),
                      json::field("displays", &Layout::displays)};
  }
};

// The answer of `preview_current`.
struct Current {
  std::uint64_t token = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("token", &Current::token), json::field("width", &Current::width),
                      json::field("height", &Current::height)};
  }
};

// The box around every display, with the displays that hold the main window's centre first
// and every rectangle moved so that the box starts at (0, 0).
Layout prepare_layout(island::placement::Displays displays,
                      std::optional<native::Rect> main_window);

// The rectangle, in host units, must lie within the box of the displays' frames.
[[nodiscard]] Status check_region(const island::placement::Displays& displays,
                                  const std::array<std::int32_t, 4>& bounds);

// The card's material request must stay within the plane limits.
[[nodiscard]] Status check_material(const std::array<double, 4>& rect, double dpi);

// Width and height of an image as shown, after its EXIF orientation; from the header alone.
[[nodiscard]] Result<std::array<std::uint32_t, 2>> shown_size(std::string_view bytes);

}  // namespace pellora::preview
