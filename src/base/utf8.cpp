/*
 * Walks bytes one UTF-8 sequence at a time. Both public functions step through sequence, which
 * gives a length or, on 0, how many bytes to give up. valid stops at the first 0, while lossy
 * writes a replacement and goes on.
 */
#include "base/utf8.h"

#include <cstddef>

namespace pellora::utf8 {
namespace {

// Length of the well-formed sequence at `i`, or 0 with `bad` set to the maximal ill-formed
// subpart to replace (at least one byte).
std::size_t sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  bad = 1;
  if (b < 0x80)
    return 1;
  std::size_t need = 0;
  // Bounds for the first continuation byte only. The special cases narrow them: E0 and F0 to
  // refuse overlong forms, ED surrogates, F4 values past U+10FFFF.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0)
      lo = 0xA0;
    if (b == 0xED)
      hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0)
      lo = 0x90;
    if (b == 0xF4)
      hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // The input ends early: F0 9F 98 at the end fails at k = 3, so all three bytes become one
    // replacement.
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    unsigned char c = byte(i + k);
    unsigned char min = k == 1 ? lo : 0x80;
    unsigned char max = k == 1 ? hi : 0xBF;
    if (c < min || c > max) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

bool valid(std::string_view bytes) {
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = sequence(bytes, i, bad);
    if (n == 0)
      return false;
    i += n;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = sequence(bytes, i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace pellora::utf8
