// Validation and decoding of one raster image held in memory: the check that every image
// import passes (note images, dropped and pasted files, icons). PNG, JPEG, WebP and BMP, still
// only, at most 8192 pixels a side and 16,000,000 pixels, decoded within a 96 MiB budget and
// turned upright by its EXIF orientation. Stateless and CPU-bound: callers run it on a worker,
// on any number of threads at once. Nothing is cached; every call verifies the bytes anew.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "base/json_record.h"
#include "base/result.h"
#include "image/format.h"
#include "image/raster.h"

namespace pellora::image {

// The size after orientation (a quarter turn swaps the sides) and the media type.
struct ImageInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string mime;
  static constexpr auto json_fields() {
    return std::tuple{json::field("width", &ImageInfo::width),
                      json::field("height", &ImageInfo::height),
                      json::field("mime", &ImageInfo::mime)};
  }
};

struct Decoded {
  ImageInfo info;
  Format format = Format::unknown;
  // Upright, in the layout that the format's decoder produced.
  Raster raster;
};

// The decoded image, or the one sentence that says why it was refused.
Result<Decoded> decode(std::string_view bytes);

}  // namespace pellora::image
