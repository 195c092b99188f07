/*
 * Feeds generated image files to decode and checks either the picture it returns or the exact
 * refusal text. Expected pixels come from the fixtures, which know the colours they drew. Files
 * with only a header can get no further than the pixel stage, so the message they give tells which
 * earlier check stopped them, or that none did. This makes the order of checks part of what is
 * tested. Later tests cut, damage or repeat parts of valid files.
 */
#include "image/decode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "image/fixtures.h"
#include "image/orientation.h"

namespace pellora::image {
namespace {

namespace fx = fixtures;

// Joins the rows without gaps by copying only the pixel bytes of each one, so that bytes a raster
// may keep after a row never enter the comparison.
std::vector<std::uint8_t> packed_pixels(const Raster& r) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t y = 0; y < r.height; ++y)
    out.insert(out.end(), r.row(y), r.row(y) + r.width * r.pixel_bytes());
  return out;
}

// Folds both outcomes into one string, so a single comparison catches a wrong refusal as well as
// an unexpected success.
std::string message(std::string_view bytes) {
  auto decoded = decode(bytes);
  return decoded ? "decoded" : decoded.error();
}

TEST(Decode, EveryPngColourTypeAndDepthInterlacedOrNot) {
  struct Case {
    int color_type;
    std::vector<int> depths;
    Layout layout;
  };
  // Gray below 8 bits still comes out as the gray layout, and a palette is expanded to colours, so
  // the layout follows the colour type and not the depth.
  const Case cases[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, Layout::gray},
      {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, Layout::gray_alpha},
      {PNG_COLOR_TYPE_RGB, {8, 16}, Layout::rgb},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, Layout::rgba},
      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, Layout::rgb},
  };
  for (const Case& c : cases) {
    for (int depth : c.depths) {
      for (bool interlaced : {false, true}) {
        for (bool transparent : {false, true}) {
          // The fixture writes transparency only for palettes; for the other types this pass would
          // repeat the opaque one.
          if (transparent && c.color_type != PNG_COLOR_TYPE_PALETTE)
            continue;
          // An odd width leaves part-filled bytes at row ends: 11 pixels of 1 bit take 2 bytes
          // with 5 bits unused, which must not appear as pixels.
          const fx::PngSpec png_spec{11, 7, c.color_type, depth, interlaced, transparent};
          SCOPED_TRACE(::testing::Message() << "type " << c.color_type << " depth " << depth
                                            << " interlaced " << interlaced);
          auto decoded = decode(fx::png(png_spec));
          ASSERT_TRUE(decoded) << decoded.error();
          EXPECT_EQ(decoded->info.mime, "image/png");
          EXPECT_EQ(decoded->info.width, 11u);
          EXPECT_EQ(decoded->info.height, 7u);
          EXPECT_EQ(decoded->raster.layout, transparent ? Layout::rgba : c.layout);
          EXPECT_EQ(packed_pixels(decoded->raster), fx::png_expected(png_spec));
        }
      }
    }
  }
}

TEST(Decode, JpegTurnsUprightForEveryExifOrientation) {
  // Displayed quadrants (top left, top right, bottom left, bottom right) of a source whose
  // quadrants are 0 1 / 2 3, for each EXIF orientation.
  const int expected[9][4] = {{},           {0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1},
                              {0, 2, 1, 3}, {2, 0, 3, 1}, {3, 1, 2, 0}, {1, 3, 0, 2}};
  // Row 0 of the table is a placeholder, so the EXIF value is the index. For 6, the displayed top
  // left is source quadrant 2, the blue bottom left one.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    auto decoded = decode(fx::jpeg_quadrants(48, 32, orientation));
    ASSERT_TRUE(decoded) << decoded.error();
    // Orientations 5 to 8 exchange the axes, so the 48 by 32 source must be reported as 32 by 48.
    const bool swapped = orientation >= 5;
    EXPECT_EQ(decoded->info.width, swapped ? 32u : 48u);
    EXPECT_EQ(decoded->info.height, swapped ? 48u : 32u);
    EXPECT_EQ(decoded->info.mime, "image/jpeg");
    const Raster& r = decoded->raster;
    for (int q = 0; q < 4; ++q) {
      // Samples the middle of each quadrant, at x 12 and 36 when the width is 48, because JPEG
      // blends colours near the borders between quadrants.
      const std::uint32_t x = (q % 2) ? r.width * 3 / 4 : r.width / 4;
      const std::uint32_t y = (q / 2) ? r.height * 3 / 4 : r.height / 4;
      const std::uint8_t* px = r.row(y) + x * 3;
      const fx::Rgb want = fx::quadrant_colour(expected[orientation][q]);
      EXPECT_NEAR(px[0], want.r, 8) << "quadrant " << q;
      EXPECT_NEAR(px[1], want.g, 8) << "quadrant " << q;
      EXPECT_NEAR(px[2], want.b, 8) << "quadrant " << q;
    }
  }
}

TEST(Decode, ReadsOrientationFromPngAndBigEndianExif) {
  // The token image data holds no rows, so failing with the pixel message proves that orientation
  // 6 was read and accepted.
  auto tall = decode(fx::png_header_only(30, 20, PNG_COLOR_TYPE_RGB, 6));
  EXPECT_EQ(tall ? "decoded" : tall.error(), "图片数据无法解码");  // got past the orientation
  EXPECT_EQ(exif_orientation(fx::exif(8, false, true)), 8);
  EXPECT_EQ(exif_orientation(fx::exif(3, true, false)), 3);
  // A directory with zero entries counts as upright. The explicit length of 10 keeps the zero
  // bytes, which would otherwise end the literal.
  EXPECT_EQ(exif_orientation(std::string("II*\0\x08\0\0\0\0\0", 10)), 1);  // no tag
  // Only 1 to 8 are defined, so 9 yields no value, and the next check shows that the whole picture
  // is then refused instead of being shown unturned.
  EXPECT_FALSE(exif_orientation(fx::exif(9, false)));
  EXPECT_EQ(message(fx::jpeg_quadrants(16, 16, 9)), "图片方向信息无法读取");
  auto webp = decode(fx::webp_oriented(30, 20, 8));
  ASSERT_TRUE(webp) << webp.error();
  EXPECT_EQ(webp->info.width, 20u);
  EXPECT_EQ(webp->info.height, 30u);
  EXPECT_EQ(message(fx::webp_oriented(30, 20, 0)), "图片方向信息无法读取");
}

TEST(Decode, WebpAndBmp) {
  for (bool alpha : {false, true}) {
    for (bool lossless : {false, true}) {
      auto decoded = decode(fx::webp(9, 5, alpha, lossless));
      ASSERT_TRUE(decoded) << decoded.error();
      EXPECT_EQ(decoded->info.mime, "image/webp");
      EXPECT_EQ(decoded->raster.layout, alpha ? Layout::rgba : Layout::rgb);
      // Lossy coding shifts the colour slightly, hence the tolerance around the 200 that the
      // fixture paints as red.
      EXPECT_NEAR(decoded->raster.row(2)[0], 200, 4);
    }
  }
  for (int bits : {24, 32}) {
    auto decoded = decode(fx::bmp_quadrants(6, 4, bits));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->info.mime, "image/bmp");
    EXPECT_EQ(decoded->info.width, 6u);
    const Raster& r = decoded->raster;
    // Row 3 is the last of four, yet the file stores it first. Blue here, in the third byte, shows
    // that both the row order and the BGR byte order were turned round.
    const std::uint8_t* bottom_left = r.row(3);
    EXPECT_EQ(bottom_left[2], 255);  // blue
    EXPECT_EQ(bottom_left[0], 0);
    // Pixel 5 is the last of the six in the top row, and the added 1 selects its green byte. The
    // pixel size comes from the raster, since this loop does not fix the layout.
    EXPECT_EQ(r.row(0)[r.pixel_bytes() * 5 + 1], 255);  // green top right
  }
}

TEST(Decode, RefusesByLengthAndFormat) {
  // Empty input shares the message of input that is too long, so the length check has a lower
  // bound too.
  EXPECT_EQ(message(""), "每张图片须在 8 MiB 以内");
  EXPECT_EQ(message(std::string((8u << 20) + 1, '\0')), "每张图片须在 8 MiB 以内");
  std::string padded = fx::png({3, 3, PNG_COLOR_TYPE_RGB, 8});
  // Exactly 8 MiB is still accepted; the case above is one byte more.
  padded.resize(8u << 20, '\0');  // trailing bytes after the image end
  EXPECT_EQ(message(padded), "decoded");
  EXPECT_EQ(message("plain text, no picture"), "无法识别图片格式");
  const std::string other = "仅支持 PNG、JPEG、BMP、WebP 静态图片";
  // GIF, TIFF, icon and SVG data are recognised and get the list of supported formats, unlike the
  // plain text above. Explicit lengths keep the embedded zero bytes.
  EXPECT_EQ(message(std::string("GIF89a\x01\0\x01\0\0\0\0;", 13)), other);
  EXPECT_EQ(message(std::string("II*\0\x08\0\0\0", 8)), other);
  EXPECT_EQ(message(std::string("\0\0\1\0\1\0", 6)), other);
  EXPECT_EQ(message("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"), other);
}

TEST(Decode, RefusesOversizedBeforeDecoding) {
  EXPECT_EQ(message(fx::png_header_only(8193, 1, PNG_COLOR_TYPE_GRAY)), "图片损坏或尺寸超限");
  EXPECT_EQ(message(fx::png_header_only(1, 8193, PNG_COLOR_TYPE_GRAY)), "图片损坏或尺寸超限");
  EXPECT_EQ(message(fx::jpeg_solid(8200, 8, false)), "图片损坏或尺寸超限");
  EXPECT_EQ(message(fx::webp_header_only(8193, 2, false)), "图片损坏或尺寸超限");
  // Both sides pass the side limit, but 4001 × 4000 is 16,004,000 pixels, so the pixel count alone
  // causes this refusal.
  EXPECT_EQ(message(fx::png_header_only(4001, 4000, PNG_COLOR_TYPE_GRAY)),
            "图片不能超过 1600 万像素");
  // Exactly 16,000,000 pixels pass. One bit a pixel keeps the raw rows at 2,000,000 bytes, far
  // below the file length limit.
  auto full = decode(fx::png({4000, 4000, PNG_COLOR_TYPE_GRAY, 1}));
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->info.width * full->info.height, 16'000'000u);
}

TEST(Decode, OutputBudgetCountsTheSecondBufferOfAQuarterTurn) {
  // 4000 × 3500 RGBA is 56,000,000 bytes; a quarter turn doubles it past 96 MiB.
  EXPECT_EQ(message(fx::png_header_only(4000, 3500, PNG_COLOR_TYPE_RGBA, 6)),
            "图片解码输出超过 96 MiB 预算");
  // A half turn is not charged for a second buffer: 56,000,000 bytes stay within the 100,663,296
  // allowed, and only the token image data fails.
  EXPECT_EQ(message(fx::png_header_only(4000, 3500, PNG_COLOR_TYPE_RGBA, 3)), "图片数据无法解码");
  EXPECT_EQ(message(fx::png_header_only(4000, 3500, PNG_COLOR_TYPE_RGBA)), "图片数据无法解码");
  // Lossless WebP needs a whole ARGB plane beside the output: 64 MB + 64 MB is too much.
  EXPECT_EQ(message(fx::webp_header_only(4000, 4000, true)), "图片解码内存超限");
}

TEST(Decode, RefusesAnimationsBeforeDecoding) {
  const std::string still_only = "仅接收静态图片，请先导出静态帧";
  // The picture itself is a complete still; the animation chunk alone must cause the refusal.
  EXPECT_EQ(message(fx::with_animation_control(fx::png({4, 4, PNG_COLOR_TYPE_RGB, 8}))),
            still_only);
  EXPECT_EQ(message(fx::webp_animated()), still_only);
}

TEST(Decode, TruncatedFilesGetAMessage) {
  const std::string files[] = {
      fx::png({64, 64, PNG_COLOR_TYPE_RGB, 8}),
      fx::png({64, 64, PNG_COLOR_TYPE_RGB, 8, true}),
      fx::jpeg_solid(64, 64, false),
      fx::jpeg_solid(64, 64, true),
      fx::webp(64, 64, false, false),
      fx::webp(64, 64, true, true),
      fx::bmp_quadrants(64, 64, 24),
  };
  for (const std::string& file : files) {
    // The cuts fall inside the signature, inside the headers and in the middle of the file, so
    // different stages meet the missing bytes.
    for (std::size_t keep : {std::size_t{3}, std::size_t{20}, file.size() / 2}) {
      SCOPED_TRACE(::testing::Message() << file.substr(0, 4) << " cut to " << keep);
      auto decoded = decode(std::string_view(file).substr(0, keep));
      EXPECT_FALSE(decoded);
    }
  }
  const std::string jpeg = fx::jpeg_solid(64, 64, false);
  // Losing 8 bytes removes the end marker and some scan data. libjpeg merely warns about this and
  // fills in the rest, so the decoder has to treat it as a failure itself.
  EXPECT_EQ(message(jpeg.substr(0, jpeg.size() - 8)), "图片数据无法解码");
  const std::string bmp = fx::bmp_quadrants(64, 64, 24);
  // Rows of 64 pixels take 192 bytes and need no padding, so the one missing byte belongs to a
  // pixel.
  EXPECT_EQ(message(bmp.substr(0, bmp.size() - 1)), "图片数据无法解码");
  // The chunk walk finds the image data running past the end before any pixel is decoded.
  EXPECT_EQ(message(fx::png({64, 64, PNG_COLOR_TYPE_RGB, 8}).substr(0, 300)), "PNG 数据无法读取");
  // Twenty bytes end after the width field, before the height, so no size can be read.
  EXPECT_EQ(message(fx::png({64, 64, PNG_COLOR_TYPE_RGB, 8}).substr(0, 20)), "图片损坏或尺寸超限");
}

TEST(Decode, PngCutInsideLaterImageDataChunks) {
  const std::string file = fx::png({300, 300, PNG_COLOR_TYPE_RGB, 16});
  ASSERT_GT(file.size(), 3 * 8192u);  // several image data chunks
  // Two thirds of the file is more than 16,384 bytes, so the first 8192-byte data chunk is whole
  // and the cut shows only while pixels are being decoded.
  EXPECT_EQ(message(std::string_view(file).substr(0, file.size() * 2 / 3)), "图片数据无法解码");
}

// Damaged bytes anywhere give a message or a picture, never a crash.
TEST(Decode, SurvivesDamagedBytes) {
  const std::string files[] = {
      fx::png({16, 16, PNG_COLOR_TYPE_PALETTE, 4, true, true}),
      fx::jpeg_quadrants(16, 16, 6),
      fx::jpeg_solid(16, 16, true),
      fx::webp(16, 16, true, true),
      fx::webp(16, 16, true, false),
      fx::bmp_quadrants(16, 16, 32),
  };
  for (const std::string& file : files) {
    for (std::size_t at = 0; at < file.size(); at += 3) {
      // Starts from an intact copy each time, so exactly one byte is wrong. Some changes leave a
      // readable file, which is why both outcomes pass.
      std::string damaged = file;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
      auto decoded = decode(damaged);
      if (decoded) {
        EXPECT_GT(decoded->info.width, 0u);
      }
    }
  }
}

TEST(Decode, CmykJpegBecomesRgb) {
  // Inverted storage: cyan ink only is stored as 0 for C and 255 for the rest.
  auto decoded = decode(fx::jpeg_cmyk(16, 8, {0, 255, 255, 255}));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->raster.layout, Layout::rgb);
  // Picks pixel (8, 4) in the middle. Cyan ink absorbs red only, so 0, 255, 255 is expected;
  // missing the inversion would give another colour.
  const std::uint8_t* px = decoded->raster.row(4) + 8 * 3;
  EXPECT_NEAR(px[0], 0, 4);
  EXPECT_NEAR(px[1], 255, 4);
  EXPECT_NEAR(px[2], 255, 4);
}

// Repeats the last scan of a progressive file: each copy is another pass for the decoder.
TEST(Decode, RefusesJpegWithEndlessScans) {
  std::string file = fx::jpeg_solid(16, 16, true);
  // Scan data follows each 0xFF byte with a zero or a restart code, so these marker pairs cannot
  // turn up inside it.
  const std::size_t last_scan = file.rfind(std::string_view("\xFF\xDA", 2));
  const std::size_t end = file.rfind(std::string_view("\xFF\xD9", 2));
  ASSERT_LT(last_scan, end);
  // The slice runs from the scan header up to the end marker, so copies placed before that marker
  // are read as further scans.
  const std::string scan = file.substr(last_scan, end - last_scan);
  std::string many = file.substr(0, end);
  for (int i = 0; i < 600; ++i)
    many += scan;
  many += file.substr(end);
  EXPECT_EQ(message(many), "图片数据无法解码");
  // Two extra copies are accepted, which shows that the number of scans is what is refused, not
  // repetition itself.
  std::string few = file.substr(0, end) + scan + scan + file.substr(end);
  EXPECT_EQ(message(few), "decoded");
}

TEST(Decode, ProgressiveJpegDecodes) {
  auto decoded = decode(fx::jpeg_solid(40, 24, true));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_NEAR(decoded->raster.row(10)[2], 200, 6);
}

}  // namespace
}  // namespace pellora::image
