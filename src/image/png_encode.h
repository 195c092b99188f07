// PNG encoding of a raster through libpng, keeping its layout (grey, grey with alpha, RGB,
// RGBA; 8 bits a channel; not interlaced).
#pragma once

#include <string>

#include "base/result.h"
#include "image/raster.h"

namespace pellora::image {

// The PNG file's bytes, or libpng's message.
Result<std::string> encode_png(const Raster& raster);

}  // namespace pellora::image
