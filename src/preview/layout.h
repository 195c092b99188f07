// The preview page's view of the screens, and the checks of what it asks for. Pure functions:
// the displays and the main window's bounds come in as arguments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "island/placement.h"
#include "native/desktop.h"

namespace pellora::preview {

// Host units per page unit, and the pointer travel that turns a press into a drag.
inline constexpr int kDpi = 1;
inline constexpr int kDragThreshold = 4;

// The answer of `preview_prepare`: the box around every display, with the displays that hold
// the main window's centre first and every rectangle moved so that the box starts at (0, 0).
json::Value prepare_layout(island::placement::Displays displays,
                           std::optional<native::Rect> main_window);

// The rectangle, in host units, must lie within the box of the displays' frames.
[[nodiscard]] Status check_region(const island::placement::Displays& displays,
                                  const std::array<std::int32_t, 4>& bounds);

// The card's material request must stay within the plane limits.
[[nodiscard]] Status check_material(const std::array<double, 4>& rect, double dpi);

// Width and height of an image as shown, after its EXIF orientation; from the header alone.
[[nodiscard]] Result<std::array<std::uint32_t, 2>> shown_size(std::string_view bytes);

}  // namespace pellora::preview
