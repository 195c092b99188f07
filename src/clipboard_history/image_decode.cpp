/*
 * Decodes an image in its declared format and makes a check, a thumbnail or a PNG from it. The
 * three public functions go through decode, which rewords TIFF failures, to decode_as, where the
 * limits are applied. The header is judged before the pixels are decoded, so an image that
 * declares too large a size is refused early.
 */
#include "clipboard_history/image_decode.h"

#include <algorithm>
#include <cmath>

#include "image/decoder.h"
#include "image/png_encode.h"
#include "image/resize.h"

namespace pellora::clipboard_history::derived {
namespace {

constexpr std::uint32_t kMaxSide = 16'384;
// Tighter than the side limit alone, which would let 16,384 x 16,384 = 268,435,456 pixels through.
constexpr std::uint64_t kMaxPixels = 64'000'000;
constexpr std::uint64_t kMaxDecodeBytes = 320ull << 20;
constexpr std::uint32_t kThumbnailSide = 256;

Result<image::Raster> decode_as(std::string_view bytes, ImageFormat format) {
  auto decoder = format == ImageFormat::png    ? image::open_png(bytes, kMaxSide)
                 : format == ImageFormat::tiff ? image::open_tiff(bytes)
                                               : image::open_bmp(bytes);
  if (!decoder)
    return fail("图片格式无效");
  auto header = decoder->header();
  if (header.width > kMaxSide || header.height > kMaxSide)
    return fail("图片格式无效");
  std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  // Zero pixels are refused as well; thumbnail divides by the sides.
  if (pixels == 0 || pixels > kMaxPixels)
    return fail("图片超过 6400 万像素");
  std::uint64_t size = pixels * image::channels(header.layout);
  // The decoder may use what the raster leaves: 64,000,000 pixels of four channels count as
  // 256,000,000 of 335,544,320 bytes, leaving 79,544,320. The size test comes first so that the
  // subtraction cannot wrap.
  if (size > kMaxDecodeBytes || !decoder->limit_allocations(kMaxDecodeBytes - size)) {
    return fail("图片解码超出资源上限");
  }
  auto raster = decoder->decode();
  if (!raster)
    return fail("图片数据不完整");
  return std::move(*raster);
}

// A TIFF stands for a PNG converted from it: whatever stops that conversion (bad bytes, a side
// or a pixel count over the limits, a short strip) is the one TIFF message.
Result<image::Raster> decode(std::string_view bytes, ImageFormat format) {
  auto raster = decode_as(bytes, format);
  if (!raster && format == ImageFormat::tiff)
    return fail("TIFF 图片无效或过大");
  return raster;
}

}  // namespace

// Decodes in full and discards the raster, so data cut short behind a good header is caught too.
Status check_decodes(std::string_view bytes, ImageFormat format) {
  auto raster = decode(bytes, format);
  if (!raster)
    return fail(raster.error());
  return {};
}

Result<Thumbnail> thumbnail(std::string_view bytes, ImageFormat format) {
  auto raster = decode(bytes, format);
  if (!raster)
    return fail(raster.error());
  // Up or down to the largest size within 256 x 256 that keeps the aspect ratio.
  double scale =
      std::min(double(kThumbnailSide) / raster->width, double(kThumbnailSide) / raster->height);
  // 1024 x 512 gets the scale 0.25 and becomes 256 x 128; 10000 x 10 gets 0.0256, so its height
  // rounds to 0 and is raised to 1.
  auto side = [&](std::uint32_t v) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(v * scale)));
  };
  auto small =
      image::resize(*raster, side(raster->width), side(raster->height), image::Filter::triangle);
  if (!small)
    return fail("图片转换失败");
  auto png = image::encode_png(*small);
  if (!png)
    return fail("图片转换失败");
  return Thumbnail{std::move(*png), raster->width, raster->height};
}

Result<std::string> full_png(std::string_view bytes, ImageFormat format) {
  auto raster = decode(bytes, format);
  if (!raster)
    return fail(raster.error());
  // PNG input is encoded afresh too, not passed through.
  auto png = image::encode_png(*raster);
  if (!png)
    return fail("图片转换失败");
  return std::move(*png);
}

}  // namespace pellora::clipboard_history::derived
