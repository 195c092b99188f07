// Update feeds and package signatures: the feed's body, the signature file's text, and its check
// against a fixed key, as a downloaded release meets them.
#include "updates/feed.h"
#include "updates/minisign.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace minisign = pellora::updates::minisign;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)pellora::updates::read_feed(text, "0.1.0");
  static const auto key =
      minisign::parse_public_key("RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3");
  if (!key)
    __builtin_trap();
  (void)minisign::parse_signature(text);
  (void)minisign::verify("package bytes", text, *key, "1.2.3", true);
  return 0;
}
