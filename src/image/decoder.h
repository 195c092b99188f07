// The steps that every format's decoder offers to `decode` (decode.h), which runs them in its
// fixed order and names each failure. A decoder is opened over bytes that stay the caller's
// and outlive it; it is used from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "image/orientation.h"
#include "image/raster.h"

namespace pellora::image {

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The layout whose bytes per pixel the output budget counts.
  Layout layout = Layout::rgba;
};

class Decoder {
 public:
  virtual ~Decoder() = default;
  virtual Header header() const = 0;
  // Refuses an animated file, before any pixel is decoded; answers the user's sentence.
  virtual Status check_static() { return {}; }
  // The EXIF orientation; a failure when the file's orientation can't be read.
  virtual Result<Orientation> orientation() { return 1; }
  // Lowers the allocation limit for the decode; false when the decode can't keep within it.
  virtual bool limit_allocations(std::size_t bytes) = 0;
  // The whole image as stored (not yet upright), or none when the data doesn't decode.
  virtual std::optional<Raster> decode() = 0;
};

// A decoder of type D whose `open()` read the header, or null.
template <class D>
std::unique_ptr<Decoder> opened(std::string_view bytes) {
  auto decoder = std::make_unique<D>(bytes);
  if (!decoder->open())
    return nullptr;
  return decoder;
}

// Each reads the header under the side limits and an allocation limit of the whole budget;
// null when the header can't be read within them.
std::unique_ptr<Decoder> open_png(std::string_view bytes);
// With a side limit of the caller's own, for images that aren't imports (clipboard copies).
std::unique_ptr<Decoder> open_png(std::string_view bytes, std::uint32_t max_side);
std::unique_ptr<Decoder> open_jpeg(std::string_view bytes);
std::unique_ptr<Decoder> open_webp(std::string_view bytes);
std::unique_ptr<Decoder> open_bmp(std::string_view bytes);
std::unique_ptr<Decoder> open_tiff(std::string_view bytes);

}  // namespace pellora::image
