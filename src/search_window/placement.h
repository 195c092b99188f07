// Where the search window goes: beside the island's search button when one is given, else
// centred under the main window, or where it already stands; always inside the work area of the
// display under the reference point, 20 points from its edges. Pure.
#pragma once

#include <optional>

#include "base/result.h"
#include "island/placement.h"
#include "native/desktop.h"
#include "search_window/records.h"

namespace pellora::search_window {

inline constexpr int kListWidth = 500;
inline constexpr int kListHeight = 380;
inline constexpr int kDetailsWidth = 900;
inline constexpr int kDetailsHeight = 500;
// The window's transparent margin around its panel; the panel and the material plane inset it.
inline constexpr int kPanelInset = 18;

struct PlaceInput {
  // The main window's bounds when placing from main, else the search window's own.
  native::Rect reference;
  bool details = false;
  bool from_main = false;
  std::optional<Anchor> anchor;
};

// `displays` lists the primary display first. Refuses an anchor that is not finite, too large
// or not positive with "无效搜索入口位置".
[[nodiscard]] Result<native::Rect> place(const PlaceInput& in,
                                         const island::placement::Displays& displays);

}  // namespace pellora::search_window
