// EXIF orientation: reading the tag and turning a raster upright. Orientation values are those
// of the EXIF standard, 1 (upright) to 8; 5 to 8 swap width and height.
#pragma once

#include <string_view>

#include "base/result.h"
#include "image/raster.h"

namespace pellora::image {

using Orientation = int;

inline bool swaps_axes(Orientation orientation) {
  return orientation >= 5;
}

// The orientation tag of an EXIF block, given either from its TIFF header on ("II*\0", "MM\0*")
// or with the "Exif\0\0" prefix of a JPEG APP1 segment. A block without the tag is upright;
// one whose tag holds no value from 1 to 8 is a failure (no message: the caller names it).
Result<Orientation> exif_orientation(std::string_view block);

// Turns the raster upright. Mirrors and the half turn work in place on the caller's raster;
// quarter turns need a second raster, none when it can't be allocated.
std::optional<Raster> apply_orientation(Raster raster, Orientation orientation);

}  // namespace pellora::image
