/*
 * Turns a decoded raster into PNG bytes at a size worked out beforehand. The thumbnail and the
 * rendition each ask their own size function, then share one helper that resamples only when the
 * size differs. The size functions divide by the sides, so these must not be zero.
 */
#include "storage/assets_renditions.h"

#include <algorithm>
#include <cmath>

#include "image/png_encode.h"
#include "image/resize.h"

namespace pellora::storage {
namespace {

// round(side × target / reference) in integers: (2 × side × target + reference) / (2 × ref).
std::uint32_t scaled_rounded(std::uint64_t side, std::uint64_t target, std::uint64_t reference) {
  // Adding half the divisor rounds to nearest: side 333, target 768, reference 1000 gives 512488 /
  // 2000 = 256. A very thin image would give 0, which max raises to 1.
  return static_cast<std::uint32_t>(
      std::max<std::uint64_t>(1, (2 * side * target + reference) / (2 * reference)));
}

Result<std::string> resized_png(const image::Raster& raster, Size size, image::Filter filter) {
  if (size.first == raster.width && size.second == raster.height)
    return image::encode_png(raster);
  auto resized = image::resize(raster, size.first, size.second, filter);
  if (!resized)
    return fail("图片缩放内存不足");
  return image::encode_png(*resized);
}

}  // namespace

Size thumbnail_size(std::uint32_t width, std::uint32_t height) {
  if (width >= height)
    return {kThumbnailSide, scaled_rounded(height, kThumbnailSide, width)};
  return {scaled_rounded(width, kThumbnailSide, height), kThumbnailSide};
}

std::uint32_t rendition_tier(std::uint32_t pixel_width) {
  if (pixel_width <= 1024)
    return 1024;
  if (pixel_width <= 2048)
    return 2048;
  return 4096;
}

Size rendition_size(std::uint32_t width, std::uint32_t height, std::uint32_t tier) {
  const double by_width = double(tier) / width;
  const double by_area = std::sqrt(double(kRenditionPixels) / (double(width) * height));
  // Neither limit asks for shrinking, so the image keeps its size and resized_png encodes it
  // without resampling.
  if (by_width >= 1 && by_area >= 1)
    return {width, height};
  if (by_width <= by_area) {
    // The tier's width binds: exact in integers, so 8000 × 1000 at 2048 is 2048 × 256.
    const auto h = static_cast<std::uint32_t>(std::uint64_t{height} * tier / width);
    return {tier, std::max<std::uint32_t>(h, 1)};
  }
  // The pixel cap binds: 4096 × 4096 at tier 4096 has by_width 1 and by_area 0.5, giving 2048 ×
  // 2048.
  auto w = std::max<std::uint32_t>(static_cast<std::uint32_t>(std::floor(by_area * width)), 1);
  auto h = std::max<std::uint32_t>(static_cast<std::uint32_t>(std::floor(by_area * height)), 1);
  // Guard the pixel cap against rounding of the square root.
  while (std::uint64_t{w} * h > kRenditionPixels) {
    // Raising a side to 1 can also exceed the cap: 1 × 10,000,000 starts here with h near 6.48
    // million and steps down to 4,194,304.
    if (w >= h) {
      --w;
    } else {
      --h;
    }
  }
  return {w, h};
}

std::string rendition_folder(std::uint32_t tier) {
  return "cache/note-images-v1/" + std::to_string(tier);
}

Result<std::string> thumbnail(const image::Decoded& decoded) {
  const auto& r = decoded.raster;
  return resized_png(r, thumbnail_size(r.width, r.height), image::Filter::triangle);
}

Result<std::string> rendition(const image::Decoded& decoded, std::uint32_t tier) {
  const auto& r = decoded.raster;
  return resized_png(r, rendition_size(r.width, r.height, tier), image::Filter::lanczos3);
}

}  // namespace pellora::storage
