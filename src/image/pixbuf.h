// Internal to image/: decoding through one named gdk-pixbuf loader (never its sniffing), and
// the raster that keeps the loader's pixel buffer.
#pragma once

#include <optional>
#include <string_view>

#include "image/decoder.h"

namespace pellora::image {

// The whole file through the loader of `type`, as a raster of exactly the header's size; none
// when the loader fails or answers another size or layout.
std::optional<Raster> decode_with_loader(std::string_view bytes, const char* type,
                                         const Header& header);

}  // namespace pellora::image
