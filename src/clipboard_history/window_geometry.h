// Where the clipboard window goes: beside the caret (or the pointer) when it opens, and how it
// widens for the preview pane. Pure functions over the screens' frames and work areas, in
// points with the origin at the top left of the first screen and y downward.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/rect.h"

namespace pellora::clipboard_history::window {

using Box = pellora::Rect;

struct Area {
  Box frame;
  Box work;  // without panels
};

struct Placed {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Placed&) const = default;
};

inline constexpr double kListWidth = 372;
inline constexpr double kListHeight = 440;
inline constexpr double kPreviewWidth = 288;
inline constexpr double kAnchorGap = 12;

enum class Side { right, left, overlay };
std::string_view side_name(Side side);

// The window opened at `x, y` (a caret's lower left corner or the pointer). `areas` must not be
// empty; the first one stands in when none holds the point.
Placed initial_place(const std::vector<Area>& areas, double x, double y);

struct Layout {
  Placed rect;
  Side side = Side::right;
};

// The window at `bounds` laid out with or without the preview; `left` says the last layout put
// the preview on the left, so the list keeps its place on screen.
Layout layout(const std::vector<Area>& areas, const Placed& bounds, bool left, bool expanded);

}  // namespace pellora::clipboard_history::window
