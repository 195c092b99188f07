// Bitmaps from the clipboard and from drops: device-independent bitmaps turned into files, and
// the image decoders behind every import.
#include "clipboard_history/collect.h"
#include "image/decode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto bitmap = pellora::clipboard_history::collect::dib_bitmap_limited(bytes, 1u << 24))
    (void)pellora::image::decode(*bitmap);
  (void)pellora::image::decode(bytes);
  return 0;
}
