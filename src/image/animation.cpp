// Scaling of decoded images and frames into icon size.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/animation.h"
#include "image/animation_limits.h"
#include "image/resize.h"

namespace pellora::image {
namespace {

// Spreads 1 to 4 channels over four. Grey is repeated in red, green and blue; with 2 channels the
// second is alpha, with 1 or 3 alpha is 255. An RGBA source comes back sharing its pixels.
std::optional<Raster> as_rgba(const Raster& source) {
  if (source.layout == Layout::rgba)
    return source;
  auto out = allocate(source.width, source.height, Layout::rgba);
  if (!out)
    return std::nullopt;
  const auto n = channels(source.layout);
  for (std::uint32_t y = 0; y < source.height; ++y) {
    const std::uint8_t* in = source.row(y);
    std::uint8_t* o = out->row(y);
    for (std::uint32_t x = 0; x < source.width; ++x, in += n, o += 4) {
      const bool grey = n <= 2;
      o[0] = in[0];
      o[1] = grey ? in[0] : in[1];
      o[2] = grey ? in[0] : in[2];
      o[3] = n == 2 ? in[1] : n == 4 ? in[3] : 255;
    }
  }
  return out;
}

}  // namespace

std::optional<Raster> fit_within(const Raster& source, std::uint32_t side) {
  if (source.width == 0 || source.height == 0)
    return std::nullopt;
  // The tighter side decides: 512 × 256 into 256 gives min(0.5, 1) = 0.5, so 256 × 128. For 1000 ×
  // 1 the factor is 0.256, and the height rounds to 0 and is raised to 1.
  const double factor =
      std::min(static_cast<double>(side) / source.width, static_cast<double>(side) / source.height);
  const auto w = std::max<long>(1, std::lround(source.width * factor));
  const auto h = std::max<long>(1, std::lround(source.height * factor));
  // Converted before the size test, so an image that already fits is RGBA too.
  auto rgba = as_rgba(source);
  if (!rgba)
    return std::nullopt;
  if (static_cast<std::uint32_t>(w) == source.width &&
      static_cast<std::uint32_t>(h) == source.height)
    return rgba;
  return resize(*rgba, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                Filter::triangle);
}

namespace animation {

Status FrameTally::take(std::uint32_t numerator, std::uint32_t denominator, std::uint32_t width,
                        std::uint32_t height, std::uint32_t& delay) {
  // A denominator of 0 counts as 1, and the integer quotient is raised to kMinDelay if lower.
  // delay is set even when the frame is then refused.
  delay = std::max<std::uint32_t>(numerator / (denominator ? denominator : 1), kMinDelay);
  PL_TRY(check_canvas(width, height));
  total_delay_ = std::min<std::uint64_t>(total_delay_ + delay, UINT32_MAX);
  // Added before the test, so the frame that crosses a limit is itself refused; a total exactly at
  // the limit passes.
  total_pixels_ += std::uint64_t{width} * height;
  if (total_delay_ > kMaxTotalDelay || total_pixels_ > kMaxTotalPixels)
    return fail(kTooLong);
  return {};
}

Status FrameTally::take_rows(std::uint32_t width, std::uint32_t height) {
  PL_TRY(check_canvas(width, height));
  decoded_pixels_ += std::uint64_t{width} * height;
  if (decoded_pixels_ > kMaxTotalPixels)
    return fail(kTooLong);
  return {};
}

Status check_canvas(std::uint32_t width, std::uint32_t height) {
  // At the limits the message gives, 4096 × 4096 passes the side test, but its 16,777,216 pixels
  // do not pass the area test.
  if (width < 1 || height < 1 || width > kMaxAnimationSide || height > kMaxAnimationSide ||
      std::uint64_t{width} * height > kMaxAnimationPixels)
    return fail("素材须在 400 万像素、单边 4096 像素以内");
  return {};
}

Status append_frame(std::vector<Frame>& frames, const Raster& composed, std::uint32_t delay) {
  auto scaled = fit_within(composed, kFrameSide);
  // A canvas that already fits comes back sharing the decoder's pixels, which the next frame
  // overwrites: keep a copy.
  if (scaled && scaled->pixels == composed.pixels) {
    // A failed allocation skips the loop and leaves scaled empty, which ends as kBrokenFrame
    // below. Four bytes a pixel is right because shared pixels mean the source was RGBA.
    auto copy = allocate(composed.width, composed.height, Layout::rgba);
    for (std::uint32_t y = 0; copy && y < composed.height; ++y)
      std::memcpy(copy->row(y), composed.row(y), std::size_t{composed.width} * 4);
    scaled = std::move(copy);
  }
  if (!scaled)
    return fail(kBrokenFrame);
  // The first frame sets the size for the rest, compared after scaling.
  if (!frames.empty() && (scaled->width != frames.front().raster.width ||
                          scaled->height != frames.front().raster.height))
    return fail("动画画布尺寸不一致");
  frames.push_back(Frame{std::move(*scaled), delay});
  return {};
}

}  // namespace animation
}  // namespace pellora::image
