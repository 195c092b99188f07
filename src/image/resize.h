// Resampling of a raster to another size, in the raster's own layout. Colours are weighted by
// their alpha while they are mixed, so transparent pixels lend no colour to their neighbours.
// Works a row at a time: besides the result it holds only a few filtered rows.
#pragma once

#include <cstdint>
#include <optional>

#include "image/raster.h"

namespace pellora::image {

enum class Filter : std::uint8_t {
  triangle,  // fast: a tent over each source pixel's footprint, for thumbnails
  lanczos3,  // sharp: windowed sinc of radius 3, for display renditions
};

// The resampled raster; none when either side is 0 or the memory isn't there.
std::optional<Raster> resize(const Raster& source, std::uint32_t width, std::uint32_t height,
                             Filter filter);

}  // namespace pellora::image
