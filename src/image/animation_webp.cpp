// Animated WebP frames through libwebp's animation decoder, which composes each frame onto the
// canvas (blending and disposal are its own). Delays come from the frame timestamps.
#include <webp/demux.h>

#include <memory>

#include "image/animation.h"
#include "image/animation_limits.h"

namespace pellora::image {

using namespace animation;

// Three outcomes: a still file sets `still` and returns an empty list as a success, an animated
// file returns at least one frame, and anything else fails. A caller must therefore test `still`
// before it uses the list.
Result<std::vector<Frame>> webp_frames(std::string_view bytes, bool& still) {
  still = false;
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                      &features) != VP8_STATUS_OK)
    return fail("WebP header could not be read");
  PL_TRY(check_canvas(static_cast<std::uint32_t>(features.width),
                      static_cast<std::uint32_t>(features.height)));
  if (!features.has_animation) {
    still = true;
    return std::vector<Frame>{};
  }
  WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  // Four bytes a pixel in this order is what the `Layout::rgba` raster and its stride of width × 4
  // below rely on.
  options.color_mode = MODE_RGBA;
  std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
      WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
  if (!decoder)
    return fail("WebP animation could not be opened");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info))
    return fail("WebP animation could not be opened");
  PL_TRY(check_canvas(info.canvas_width, info.canvas_height));
  std::vector<Frame> frames;
  FrameTally tally;
  int previous_ms = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    // Tested before the next frame is fetched, so a frame over the limit is never decoded.
    if (frames.size() >= kMaxFrames)
      return fail(kTooManyFrames);
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &timestamp))
      return fail(kBrokenFrame);
    std::uint32_t delay = 0;
    // A timestamp is the time at which its frame ends, counted from the start, so the delay is the
    // difference: ends at 100 and 250 ms give 100 and 150. A timestamp that runs backwards gives
    // 0; cast while negative, it would wrap to a huge delay.
    const auto span = static_cast<std::uint32_t>(std::max(timestamp - previous_ms, 0));
    previous_ms = timestamp;
    // The totals are charged before the frame is scaled and stored, so a refused frame adds
    // nothing to `frames`.
    PL_TRY(tally.take(span, 1, info.canvas_width, info.canvas_height, delay));
    // The decoder keeps the composed canvas; it is only borrowed until the next frame.
    Raster composed{info.canvas_width, info.canvas_height, Layout::rgba,
                    std::size_t{info.canvas_width} * 4,
                    std::shared_ptr<std::uint8_t[]>(pixels, [](std::uint8_t*) {})};
    PL_TRY(append_frame(frames, composed, delay));
  }
  if (frames.empty())
    return fail("动画没有可显示的帧");
  return frames;
}

}  // namespace pellora::image
