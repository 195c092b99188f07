// Recognition of an image file by its signature bytes. Only the leading bytes are read, so a
// file is named here before any decoder sees it.
#pragma once

#include <cstdint>
#include <string_view>

namespace pellora::image {

enum class Format : std::uint8_t {
  unknown,
  png,
  jpeg,
  webp,
  bmp,
  gif,
  tiff,
  ico,
  heif,
  psd,
  jpeg_xl,
  svg
};

Format recognise(std::string_view bytes);

// True for the formats that note images may be: PNG, JPEG, WebP and BMP.
bool importable(Format format);

// The media type of an importable format ("image/png", ...), empty for the others.
std::string_view mime(Format format);

}  // namespace pellora::image
