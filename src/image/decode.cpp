/*
 * Takes one image from raw bytes to an upright raster through a fixed chain of checks. The leading
 * bytes choose a decoder, whose header then has to pass the size, still-image, orientation and
 * memory checks before `decode` asks it for pixels. The first step that fails ends the call with
 * its own sentence.
 */
#include "image/decode.h"

#include <memory>

#include "image/decoder.h"
#include "image/limits.h"
#include "image/orientation.h"

namespace pellora::image {
namespace {

std::unique_ptr<Decoder> open_decoder(Format format, std::string_view bytes) {
  switch (format) {
    case Format::png:
      return open_png(bytes);
    case Format::jpeg:
      return open_jpeg(bytes);
    case Format::webp:
      return open_webp(bytes);
    case Format::bmp:
      return open_bmp(bytes);
    // Must cover every format that `importable` accepts: one missing here would be reported as a
    // damaged image.
    default:
      return nullptr;
  }
}

bool header_fits(const Header& h) {
  return h.width > 0 && h.height > 0 && h.width <= kMaxSide && h.height <= kMaxSide;
}

// The decoded size, doubled when a quarter turn needs a second buffer.
std::uint64_t output_bytes(const Header& h, Orientation orientation) {
  // 16,000,000 pixels at four bytes take 64,000,000 bytes and fit the budget of 100,663,296; with
  // a quarter turn they count as 128,000,000 and are refused.
  const std::uint64_t once = std::uint64_t{h.width} * h.height * channels(h.layout);
  return swaps_axes(orientation) ? once * 2 : once;
}

}  // namespace

Result<Decoded> decode(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxInputBytes)
    return fail("每张图片须在 8 MiB 以内");
  const Format format = recognise(bytes);
  if (format == Format::unknown)
    return fail("无法识别图片格式");
  if (!importable(format))
    return fail("仅支持 PNG、JPEG、BMP、WebP 静态图片");
  auto decoder = open_decoder(format, bytes);
  if (!decoder || !header_fits(decoder->header()))
    return fail("图片损坏或尺寸超限");
  const Header header = decoder->header();
  // The side limit alone would let through 8192 × 8192, which is 67,108,864 pixels.
  if (std::uint64_t{header.width} * header.height > kMaxPixels)
    return fail("图片不能超过 1600 万像素");
  PL_TRY(decoder->check_static());
  const auto orientation = decoder->orientation();
  if (!orientation)
    return fail("图片方向信息无法读取");
  const std::uint64_t budget = output_bytes(header, *orientation);
  if (budget > kDecodeBudget)
    return fail("图片解码输出超过 96 MiB 预算");
  // The decoder gets what the output leaves over. The check above keeps this subtraction from
  // wrapping; the result may be 0.
  if (!decoder->limit_allocations(kDecodeBudget - budget))
    return fail("图片解码内存超限");
  auto raster = decoder->decode();
  if (!raster)
    return fail("图片数据无法解码");
  auto upright = apply_orientation(std::move(*raster), *orientation);
  if (!upright)
    return fail("图片解码内存超限");
  Decoded out;
  out.info = {upright->width, upright->height, std::string(mime(format))};
  out.format = format;
  out.raster = std::move(*upright);
  return out;
}

}  // namespace pellora::image
