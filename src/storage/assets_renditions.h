// The cached pictures made from a stored image: the thumbnail (fitted into 768 × 768, enlarged
// when smaller) and the display renditions of three width tiers, never above the tier's width
// nor 4,194,304 pixels. Pure: decoded image in, PNG bytes out; the caching is in assets.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "image/decode.h"

namespace pellora::storage {

inline constexpr std::uint32_t kThumbnailSide = 768;
inline constexpr std::uint64_t kRenditionPixels = 4'194'304;

using Size = std::pair<std::uint32_t, std::uint32_t>;

// Width and height scaled by min(768 / w, 768 / h), each rounded to nearest, at least 1.
Size thumbnail_size(std::uint32_t width, std::uint32_t height);
// The tier (1024, 2048 or 4096) that serves a requested pixel width.
std::uint32_t rendition_tier(std::uint32_t pixel_width);
// Scaled by min(tier / w, sqrt(4194304 / (w × h)), 1), each side rounded down, at least 1.
Size rendition_size(std::uint32_t width, std::uint32_t height, std::uint32_t tier);
// The folder of a tier below the data root.
std::string rendition_folder(std::uint32_t tier);

// The thumbnail as PNG bytes, with fast resampling.
[[nodiscard]] Result<std::string> thumbnail(const image::Decoded& decoded);
// The tier's rendition as PNG bytes, resampled with Lanczos3 when it is smaller.
[[nodiscard]] Result<std::string> rendition(const image::Decoded& decoded, std::uint32_t tier);

}  // namespace pellora::storage
