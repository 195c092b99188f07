/*
 * Checks resizing on pictures whose result is known without computing a filter, and sends each
 * pixel layout through the PNG encoder and back through the decoder.
 */
#include "image/resize.h"

#include <gtest/gtest.h>

#include <cstring>

#include "image/decode.h"
#include "image/png_encode.h"

namespace pellora::image {
namespace {

// Calls colour with x, y and a pointer to the first byte of each pixel; the callback has to write
// every channel of the layout.
Raster filled(std::uint32_t w, std::uint32_t h, Layout layout, auto colour) {
  auto r = allocate(w, h, layout);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      colour(x, y, r->row(y) + x * r->pixel_bytes());
  return *r;
}

TEST(Resize, KeepsAFlatColourFlatAtAnySizeWithEitherFilter) {
  const Raster source = filled(37, 23, Layout::rgb, [](auto, auto, std::uint8_t* p) {
    p[0] = 10;
    p[1] = 128;
    p[2] = 250;
  });
  // A flat picture stays flat only if the weights for each output pixel sum to one, including the
  // negative ones of Lanczos. The sizes shrink, enlarge and reduce to one pixel.
  for (Filter filter : {Filter::triangle, Filter::lanczos3}) {
    for (auto [w, h] : {std::pair{5u, 3u}, std::pair{768u, 477u}, std::pair{1u, 1u}}) {
      auto out = resize(source, w, h, filter);
      ASSERT_TRUE(out);
      ASSERT_EQ(out->width, w);
      ASSERT_EQ(out->height, h);
      for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
          const std::uint8_t* p = out->row(y) + x * 3;
          ASSERT_EQ(p[0], 10);
          ASSERT_EQ(p[1], 128);
          ASSERT_EQ(p[2], 250);
        }
      }
    }
  }
  EXPECT_FALSE(resize(source, 0, 4, Filter::triangle));
}

TEST(Resize, TransparentPixelsLendNoColour) {
  // Left half clear black, right half opaque red: every visible pixel must stay pure red.
  const Raster source = filled(64, 8, Layout::rgba, [](auto x, auto, std::uint8_t* p) {
    const bool red = x >= 32;
    p[0] = red ? 255 : 0;
    p[1] = 0;
    p[2] = 0;
    p[3] = red ? 255 : 0;
  });
  for (Filter filter : {Filter::triangle, Filter::lanczos3}) {
    auto out = resize(source, 9, 3, filter);
    ASSERT_TRUE(out);
    bool saw_partial = false;
    for (std::uint32_t x = 0; x < 9; ++x) {
      const std::uint8_t* p = out->row(1) + x * 4;
      // At very low alpha, too little precision is left to recover the colour, so those pixels are
      // not judged.
      if (p[3] > 8) {
        EXPECT_EQ(p[0], 255) << "x " << x;
      }
      // The edge falls at 32 / 64 * 9 = 4.5, inside output pixel 4. Some partial alpha must
      // therefore appear, or the colour check would have met no blended pixel.
      saw_partial |= p[3] > 8 && p[3] < 247;
    }
    EXPECT_TRUE(saw_partial);
  }
}

TEST(PngEncode, RoundTripsEveryLayout) {
  for (Layout layout : {Layout::gray, Layout::gray_alpha, Layout::rgb, Layout::rgba}) {
    const Raster source = filled(13, 6, layout, [&](auto x, auto y, std::uint8_t* p) {
      for (std::size_t c = 0; c < channels(layout); ++c)
        p[c] = std::uint8_t(x * 19 + y * 7 + c);
    });
    auto png = encode_png(source);
    ASSERT_TRUE(png) << png.error();
    auto back = decode(*png);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->raster.layout, layout);
    for (std::uint32_t y = 0; y < 6; ++y)
      EXPECT_EQ(std::memcmp(back->raster.row(y), source.row(y), 13 * channels(layout)), 0);
  }
}

}  // namespace
}  // namespace pellora::image
