// Imported SVG icons: the restricted-subset check, and the rasteriser for whatever passes it.
#include "image/svg.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (pellora::image::svg::check(text))
    (void)pellora::image::svg::render(text, 32);
  return 0;
}
