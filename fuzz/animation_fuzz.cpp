// Animated icon files: GIF and WebP frames composed and scaled under the animation limits.
#include "image/animation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)pellora::image::gif_frames(bytes);
  bool still = false;
  (void)pellora::image::webp_frames(bytes, still);
  return 0;
}
