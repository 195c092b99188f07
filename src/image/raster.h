// A decoded picture in memory: 8 bits a channel, rows top to bottom, `stride` bytes apart.
// Pixel memory is allocated without throwing, so a decoder that asks for too much gets a
// failure instead of ending the process. Rasters are values that share their pixels when
// copied; the functions that change pixels say so and work on a raster they own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace pellora::image {

// Channel orders as the decoders produce them.
enum class Layout : std::uint8_t { gray, gray_alpha, rgb, rgba };

constexpr std::size_t channels(Layout layout) {
  switch (layout) {
    case Layout::gray:
      return 1;
    case Layout::gray_alpha:
      return 2;
    case Layout::rgb:
      return 3;
    case Layout::rgba:
      return 4;
  }
  return 4;
}

constexpr bool has_alpha(Layout layout) {
  return layout == Layout::gray_alpha || layout == Layout::rgba;
}

struct Raster {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Layout layout = Layout::rgba;
  std::size_t stride = 0;
  // Owns the pixels; its deleter may release a foreign buffer (a decoder's own image).
  std::shared_ptr<std::uint8_t[]> pixels;

  std::uint8_t* row(std::uint32_t y) const { return pixels.get() + stride * y; }
  std::size_t pixel_bytes() const { return channels(layout); }
};

// A tightly packed raster of the given size, or none when the memory isn't there.
std::optional<Raster> allocate(std::uint32_t width, std::uint32_t height, Layout layout);

}  // namespace pellora::image
