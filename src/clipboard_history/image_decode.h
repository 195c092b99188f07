// Decoding of a copied image under the clipboard's limits (16,384 pixels a side, 64,000,000
// pixels, 320 MiB of allocation), always in the format its name declares; its thumbnail and
// its full-size PNG. Callers hold the decode lock (derived.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::clipboard_history::derived {

enum class ImageFormat { png, bmp, tiff };

struct Thumbnail {
  std::string png;          // within 256 x 256 pixels
  std::uint32_t width = 0;  // of the image it was made from
  std::uint32_t height = 0;
};

// Proves that the image decodes, and nothing more.
[[nodiscard]] Status check_decodes(std::string_view bytes, ImageFormat format);
[[nodiscard]] Result<Thumbnail> thumbnail(std::string_view bytes, ImageFormat format);
[[nodiscard]] Result<std::string> full_png(std::string_view bytes, ImageFormat format);

}  // namespace pellora::clipboard_history::derived
