// The limits of animated icon files and the running totals that enforce them, shared by the GIF
// and WebP frame readers.
#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "image/animation.h"

namespace pellora::image::animation {

inline constexpr std::uint32_t kMaxAnimationSide = 4096;
inline constexpr std::uint64_t kMaxAnimationPixels = 4'000'000;
inline constexpr std::uint32_t kMinDelay = 20;
inline constexpr std::uint64_t kMaxTotalDelay = 30'000;
inline constexpr std::uint64_t kMaxTotalPixels = 60'000'000;
inline constexpr std::uint32_t kFrameSide = 256;
inline constexpr std::size_t kGifAllocationLimit = 67'108'864;
inline constexpr const char* kTooManyFrames = "动画最多支持 120 帧，请缩短后重试";
inline constexpr const char* kTooLong = "动画过长或分辨率过高，请缩小素材后重试";
inline constexpr const char* kBrokenFrame = "动画数据不完整或无法解码";

// Canvas and frame sides of 1 to 4096 pixels, at most 4,000,000 pixels.
[[nodiscard]] Status check_canvas(std::uint32_t width, std::uint32_t height);

class FrameTally {
 public:
  // A GIF frame's own rectangle, before any row of it is decoded: within the side and pixel
  // limits of a canvas, and its pixels added to the decoded total, which the same 60,000,000
  // bounds. Frames larger than the screen would otherwise be decoded in full and then cut.
  [[nodiscard]] Status take_rows(std::uint32_t width, std::uint32_t height);
  // The frame's delay in whole milliseconds, at least 20, added to the totals with its pixels.
  [[nodiscard]] Status take(std::uint32_t numerator, std::uint32_t denominator, std::uint32_t width,
                            std::uint32_t height, std::uint32_t& delay);

 private:
  std::uint64_t total_delay_ = 0;
  std::uint64_t total_pixels_ = 0;
  std::uint64_t decoded_pixels_ = 0;
};

// Scales `composed` and appends it; refuses a frame whose scaled size differs from the first.
[[nodiscard]] Status append_frame(std::vector<Frame>& frames, const Raster& composed,
                                  std::uint32_t delay);

}  // namespace pellora::image::animation
