/*
 * Allocates a raster with its rows packed end to end and its bytes left uninitialised, for the
 * caller to fill.
 */
#include "image/raster.h"

#include <new>

namespace pellora::image {

std::optional<Raster> allocate(std::uint32_t width, std::uint32_t height, Layout layout) {
  const std::size_t stride = std::size_t{width} * channels(layout);
  const std::size_t size = stride * height;
  // An empty picture still gets one byte, so a returned raster has non-null pixels.
  auto* memory = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
  if (!memory)
    return std::nullopt;
  Raster raster{width, height, layout, stride, std::shared_ptr<std::uint8_t[]>(memory)};
  return raster;
}

}  // namespace pellora::image
