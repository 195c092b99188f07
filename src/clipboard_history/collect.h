// Payloads in the clipboard formats of another platform that a copy may carry: the HTML
// fragment of an "HTML Format" payload and the bitmap file of a "CF_DIB" one. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pellora::clipboard_history::collect {

// The offsets of the fragment are looked for in this many leading bytes only.
inline constexpr std::size_t kHtmlHeaderBytes = 4096;

// The fragment that the payload's header marks with byte offsets, as UTF-8 text.
[[nodiscard]] Result<std::string> html_fragment(std::string_view payload);

// A complete BMP file: a 14-byte file header before the DIB bytes; `limit` is the largest
// file size accepted, in bytes.
[[nodiscard]] Result<std::string> dib_bitmap_limited(std::string_view dib, std::uint64_t limit);

}  // namespace pellora::clipboard_history::collect
