// Small PNG pictures for the file tests.
#pragma once

#include <cstdint>
#include <string>

#include "image/png_encode.h"

namespace pellora::files::testing {

inline std::string png(std::uint32_t w, std::uint32_t h) {
  auto raster = image::allocate(w, h, image::Layout::gray);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      raster->row(y)[x] = std::uint8_t(x ^ y);
  return *image::encode_png(*raster);
}

}  // namespace pellora::files::testing
