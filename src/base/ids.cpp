/*
 * Fills sixteen bytes from libsodium's random generator, stamps the version and variant bits into
 * them and prints them in hex.
 */
#include "base/ids.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>

namespace pellora {

std::string new_id() {
  std::array<std::uint8_t, 16> b{};
  if (sodium_init() < 0) {
    // libsodium falls back to the kernel's generator in randombytes_buf either way.
  }
  randombytes_buf(b.data(), b.size());
  // Byte 6 keeps its low four bits, byte 8 its low six: 0xff becomes 0x4f and 0xbf.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return std::string(out, 36);
}

}  // namespace pellora
