// The restricted, static SVG subset of icons: shapes and gradients only, no styles, text,
// scripts, DTDs, entities or external references. `check` walks the XML tree with a reader that
// refuses document type declarations and counts nodes, before the rasteriser sees anything;
// `render` then lays the text out with no base URI, so no reference can be loaded, and paints
// it to fit a square. Stateless; any thread. Every refusal is the user's sentence.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "image/raster.h"

namespace pellora::image::svg {

inline constexpr std::size_t kMaxText = 131'072;
inline constexpr std::size_t kMaxNodes = 2048;
inline constexpr std::size_t kMaxDepth = 31;  // elements, the root svg being 1
inline constexpr std::size_t kMaxValue = 65'536;
inline constexpr double kMaxDrawing = 4096.0;  // user units a side, after layout

// Nothing when `text` is a document of the subset.
[[nodiscard]] Status check(std::string_view text);

// A checked document painted at the largest scale that fits `side` × `side`, as straight RGBA.
[[nodiscard]] Result<Raster> render(std::string_view text, std::uint32_t side);

}  // namespace pellora::image::svg
