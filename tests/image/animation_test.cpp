#include "image/animation.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>
#include <vector>

namespace pellora::image {
namespace {

// One frame of a fixture GIF: a rectangle of one palette index.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int index = 1;  // palette: 0 red, 1 green, 2 blue, 3 transparent
  int disposal = DISPOSAL_UNSPECIFIED;
  int delay_cs = 10;
  bool interlace = false;
  std::vector<int> rows;  // per-row index override (row y gets rows[y]), for interlace checks
};

int write_out(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
  return n;
}

// A GIF of a `width` × `height` screen, made with giflib's encoder.
std::string gif(int width, int height, const std::vector<GifFrame>& frames) {
  std::string out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, write_out, &error);
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(file, true);
  EGifPutScreenDesc(file, width, height, 2, 0, map);
  for (const auto& f : frames) {
    GraphicsControlBlock gcb{f.disposal, false, f.delay_cs, 3};
    GifByteType ext[4];
    const auto len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    EGifPutImageDesc(file, f.left, f.top, f.width, f.height, f.interlace, nullptr);
    std::vector<int> order;
    if (f.interlace) {
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < f.height; y += step)
          order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y)
        order.push_back(y);
    }
    for (int y : order) {
      const int index = f.rows.empty() ? f.index : f.rows[static_cast<std::size_t>(y)];
      std::vector<GifPixelType> line(static_cast<std::size_t>(f.width),
                                     static_cast<GifPixelType>(index));
      EGifPutLine(file, line.data(), f.width);
    }
  }
  EGifCloseFile(file, &error);
  GifFreeMapObject(map);
  return out;
}

// Red, green, blue, alpha of the pixel at (x, y).
std::array<int, 4> at(const Frame& frame, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = frame.raster.row(y) + std::size_t{x} * 4;
  return {p[0], p[1], p[2], p[3]};
}

constexpr std::array<int, 4> kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kClear{0, 0, 0, 0};

std::string message(const Result<std::vector<Frame>>& r) {
  return r ? "" : r.error();
}

TEST(GifFrames, ComposesPartialFramesWithEveryDisposal) {
  // 16 × 16 screens drawn at full size, so pixels compare exactly after the scale to 256.
  const auto frames = gif_frames(
      gif(256, 256,
          {{0, 0, 256, 256, 0, DISPOSE_DO_NOT},                  // red everywhere, kept
           {0, 0, 128, 128, 1, DISPOSE_BACKGROUND, 0},           // green top-left, then cleared
           {128, 0, 128, 128, 2, DISPOSE_PREVIOUS},              // blue top-right, then undone
           {0, 128, 128, 128, 3, DISPOSAL_UNSPECIFIED, 250}}));  // transparent: changes nothing
  ASSERT_TRUE(frames) << frames.error();
  ASSERT_EQ(frames->size(), 4u);
  const auto& f = *frames;
  EXPECT_EQ(at(f[0], 10, 10), kRed);
  EXPECT_EQ(at(f[1], 10, 10), kGreen);
  EXPECT_EQ(at(f[1], 200, 10), kRed);
  EXPECT_EQ(at(f[2], 10, 10), kClear);
  EXPECT_EQ(at(f[2], 200, 10), kBlue);
  EXPECT_EQ(at(f[3], 200, 10), kRed);
  EXPECT_EQ(at(f[3], 10, 200), kRed);
  EXPECT_EQ(at(f[3], 10, 10), kClear);
  std::vector<std::uint32_t> delays;
  for (const auto& frame : f)
    delays.push_back(frame.delay_ms);
  EXPECT_EQ(delays, (std::vector<std::uint32_t>{100, 20, 100, 2500}));
}

TEST(GifFrames, PutsInterlacedRowsInPlace) {
  std::vector<int> rows;
  for (int y = 0; y < 256; ++y)
    rows.push_back(y % 3);
  GifFrame frame{0, 0, 256, 256};
  frame.interlace = true;
  frame.rows = rows;
  auto frames = gif_frames(gif(256, 256, {frame}));
  ASSERT_TRUE(frames) << frames.error();
  for (std::uint32_t y : {0u, 1u, 2u, 5u, 13u, 254u})
    EXPECT_EQ(at((*frames)[0], 7, y), (std::array{kRed, kGreen, kBlue})[y % 3]) << y;
}

TEST(GifFrames, HoldsTheLimits) {
  auto many = [](int count, int delay_cs, int side = 8) {
    return gif(side, side,
               std::vector<GifFrame>(static_cast<std::size_t>(count),
                                     GifFrame{0, 0, side, side, 1, 0, delay_cs}));
  };
  auto zero = gif_frames(many(120, 0));
  ASSERT_TRUE(zero) << zero.error();
  EXPECT_EQ(zero->size(), 120u);
  EXPECT_EQ(zero->front().delay_ms, 20u);
  EXPECT_EQ(zero->front().raster.width, 256u);
  EXPECT_EQ(message(gif_frames(many(121, 0))), "动画最多支持 120 帧，请缩短后重试");
  EXPECT_TRUE(gif_frames(many(30, 100)));
  EXPECT_EQ(message(gif_frames(many(31, 100))), "动画过长或分辨率过高，请缩小素材后重试");
  EXPECT_EQ(message(gif_frames(many(61, 2, 1000))), "动画过长或分辨率过高，请缩小素材后重试");
  EXPECT_TRUE(gif_frames(many(60, 2, 1000)));
  EXPECT_EQ(message(gif_frames(gif(4097, 1, {{0, 0, 1, 1}}))),
            "素材须在 400 万像素、单边 4096 像素以内");
  EXPECT_EQ(message(gif_frames(gif(8, 8, {}))), "动画没有可显示的帧");
  std::string cut = many(3, 10);
  cut.resize(cut.size() - 12);
  EXPECT_EQ(message(gif_frames(cut)), "动画数据不完整或无法解码");
}

// A 1 × 1 screen with `count` frames of `width` × `height` whose image data stops after the
// first code: only the frame headers are whole, so nothing of them can be decoded.
std::string oversized_frames(int count, int width, int height) {
  std::string out("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  out += std::string("\x00\x00\x00\xff\xff\xff", 6);
  for (int i = 0; i < count; ++i) {
    out += std::string("\x2c\x00\x00\x00\x00", 5);
    for (int side : {width, height})
      out += {static_cast<char>(side & 0xff), static_cast<char>(side >> 8)};
    out += std::string("\x00\x02\x02\x44\x01\x00", 6);
  }
  return out + ";";
}

TEST(GifFrames, RefusesAFrameBeyondTheLimitsBeforeDecodingIt) {
  // The frame, not only the screen, is held to the size limits: its rows would be decoded
  // before being cut to the screen.
  EXPECT_EQ(message(gif_frames(oversized_frames(8, 65535, 4096))),
            "素材须在 400 万像素、单边 4096 像素以内");
  EXPECT_EQ(message(gif_frames(oversized_frames(1, 2001, 2000))),
            "素材须在 400 万像素、单边 4096 像素以内");
  // A frame within the limits but wider or taller than its screen is refused, however whole its
  // data: fifteen of 2000 × 2000 on a 1 × 1 screen would each cost 4,000,000 decoded pixels for
  // a single one shown.
  EXPECT_EQ(message(gif_frames(gif(1, 1, {GifFrame{0, 0, 2, 1}}))), "动画数据不完整或无法解码");
  EXPECT_EQ(message(gif_frames(gif(8, 8, {GifFrame{0, 0, 8, 8}, GifFrame{0, 0, 8, 9}}))),
            "动画数据不完整或无法解码");
  EXPECT_EQ(message(gif_frames(gif(8, 8, {GifFrame{0, 0, 9, 8}}))), "动画数据不完整或无法解码");
  // One as large as the screen, even placed partly off it, is drawn clipped.
  auto fits = gif_frames(gif(8, 8, {GifFrame{0, 0, 8, 8}, GifFrame{4, 4, 8, 8, 2}}));
  ASSERT_TRUE(fits) << fits.error();
  ASSERT_EQ(fits->size(), 2u);
}

// An animated WebP of 16 × 16 frames of the given colours (ARGB), 100 ms apart, lossless.
std::string animated_webp(const std::vector<std::uint32_t>& colours) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(16, 16, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  int timestamp = 0;
  for (std::uint32_t colour : colours) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = picture.height = 16;
    WebPPictureAlloc(&picture);
    std::fill_n(picture.argb, 16 * 16, colour);
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

TEST(WebpFrames, DecodesAnimationsAndLeavesStillFilesAlone) {
  bool still = true;
  auto frames = webp_frames(animated_webp({0xffff0000, 0xff0000ff, 0x00000000}), still);
  ASSERT_TRUE(frames) << frames.error();
  EXPECT_FALSE(still);
  ASSERT_EQ(frames->size(), 3u);
  EXPECT_EQ(at((*frames)[0], 100, 100), kRed);
  EXPECT_EQ(at((*frames)[1], 100, 100), kBlue);
  EXPECT_EQ((*frames)[1].delay_ms, 100u);
  EXPECT_EQ((*frames)[0].raster.width, 256u);

  std::vector<std::uint8_t> pixels(8 * 8 * 4, 200);
  std::uint8_t* encoded = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), 8, 8, 32, &encoded);
  const std::string plain(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  auto none = webp_frames(plain, still);
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(still);
  EXPECT_TRUE(none->empty());
}

TEST(FitWithin, RoundsToTheNearestAndGrowsSmallImages) {
  struct Case {
    std::uint32_t w, h, want_w, want_h;
  };
  for (const auto& c : {Case{16, 16, 256, 256}, Case{300, 100, 256, 85}, Case{1, 300, 1, 256}}) {
    auto raster = allocate(c.w, c.h, Layout::gray);
    std::fill_n(raster->pixels.get(), raster->stride * c.h, std::uint8_t{7});
    auto fitted = fit_within(*raster, 256);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, c.want_w);
    EXPECT_EQ(fitted->height, c.want_h);
    EXPECT_EQ(fitted->layout, Layout::rgba);
    EXPECT_EQ(fitted->row(0)[3], 255);
  }
}

}  // namespace
}  // namespace pellora::image
