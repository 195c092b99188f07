// The limits under which every raster image import is checked and decoded. Each is enforced
// before the step it protects: length before recognition, header size before any pixel, the
// output budget before decoding.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellora::image {

// Input length in bytes (8 MiB), inclusive.
inline constexpr std::size_t kMaxInputBytes = 8u << 20;
// Width and height in pixels, inclusive.
inline constexpr std::uint32_t kMaxSide = 8192;
// Width × height in pixels, inclusive.
inline constexpr std::uint64_t kMaxPixels = 16'000'000;
// Decoded output plus the decoder's own allocations, in bytes (96 MiB).
inline constexpr std::size_t kDecodeBudget = std::size_t{96} << 20;

}  // namespace pellora::image
