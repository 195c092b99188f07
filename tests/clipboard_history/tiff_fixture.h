// A copied TIFF made at test time, so that no binary sample is kept.
#pragma once

#include <cstdint>
#include <string>

namespace pellora::clipboard_history {

// A grey, uncompressed little-endian TIFF of the given size: one strip of 8-bit samples. With
// `first_width`, the width tag stands twice, that value first.
inline std::string tiff(std::uint16_t width, std::uint16_t height, std::uint32_t first_width = 0) {
  std::string out = std::string("II*") + '\0';
  auto put = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
      out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const std::uint16_t kEntries = 8;
  const std::uint16_t count = kEntries + (first_width ? 1 : 0);
  put(8, 4);
  put(count, 2);
  const std::uint32_t pixels_at = 8 + 2 + count * 12 + 4;
  if (first_width) {
    put(256, 2);
    put(4, 2);
    put(1, 4);
    put(first_width, 4);
  }
  const std::uint32_t tags[kEntries][3] = {
      {256, 3, width},  {257, 3, height},
      {258, 3, 8},      {259, 3, 1},
      {262, 3, 1},      {273, 4, pixels_at},
      {278, 3, height}, {279, 4, std::uint32_t{width} * height}};
  for (const auto& tag : tags) {
    put(tag[0], 2);
    put(tag[1], 2);
    put(1, 4);
    put(tag[2], 4);
  }
  put(0, 4);
  out.append(std::size_t{width} * height, '\x80');
  return out;
}

}  // namespace pellora::clipboard_history
