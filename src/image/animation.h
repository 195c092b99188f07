// Animated GIF and WebP files decoded frame by frame into small RGBA frames, each composed onto
// the full canvas by its decoder and scaled as soon as it is decoded, so the full-size frame is
// gone before the next one is decoded and every limit holds before its memory is spent.
// Stateless; any thread. Every refusal is the user's sentence or the codec's own text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "image/raster.h"

namespace pellora::image {

struct Frame {
  Raster raster;  // RGBA, at most 256 pixels a side
  std::uint32_t delay_ms = 0;
};

inline constexpr std::size_t kMaxFrames = 120;

// `source` scaled to fit `side` × `side` (factor min(side/w, side/h), sides rounded to the
// nearest, at least 1; small images grow) with the fast filter, as RGBA; none without memory.
// An RGBA source that already fits comes back sharing its pixels.
std::optional<Raster> fit_within(const Raster& source, std::uint32_t side);

// The frames of a GIF, or of an animated WebP (`still` is set, and nothing decoded, for a still
// WebP), under the limits of animated icons.
[[nodiscard]] Result<std::vector<Frame>> gif_frames(std::string_view bytes);
[[nodiscard]] Result<std::vector<Frame>> webp_frames(std::string_view bytes, bool& still);

}  // namespace pellora::image
