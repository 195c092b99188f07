// Image files made at test time with the codec libraries, so that no binary sample is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellora::image::fixtures {

struct Rgb {
  std::uint8_t r, g, b;
};

// A PNG of any colour type and bit depth; channel values follow `png_sample`.
struct PngSpec {
  std::uint32_t width = 5;
  std::uint32_t height = 3;
  int color_type = 2;  // PNG_COLOR_TYPE_*
  int depth = 8;
  bool interlaced = false;
  bool transparent_palette = false;
};
std::string png(const PngSpec& png_spec);
// The 8-bit value that channel `c` of pixel (x, y) of `png(png_spec)` decodes to.
std::vector<std::uint8_t> png_expected(const PngSpec& png_spec);

// A PNG of only its headers (IHDR, optional eXIf, a token IDAT, IEND): enough for every check
// that runs before pixels are decoded.
std::string png_header_only(std::uint32_t width, std::uint32_t height, int color_type,
                            int orientation = 0);
// Inserts an animation control chunk after IHDR, as an animated PNG has.
std::string with_animation_control(std::string png);

// The EXIF block with one orientation tag, TIFF header first, "Exif\0\0" in front if asked.
std::string exif(int orientation, bool with_prefix, bool big_endian = false);

// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
Rgb quadrant_colour(int quadrant);
std::string jpeg_quadrants(std::uint32_t width, std::uint32_t height, int orientation);
std::string jpeg_solid(std::uint32_t width, std::uint32_t height, bool progressive);
// CMYK as Adobe's tools write it (inverted: 255 is no ink), every pixel the same.
std::string jpeg_cmyk(std::uint32_t width, std::uint32_t height, const std::uint8_t (&cmyk)[4]);

std::string webp(std::uint32_t width, std::uint32_t height, bool alpha, bool lossless);
std::string webp_animated();
// A lossless WebP of `width` × `height` carrying an EXIF chunk with the orientation.
std::string webp_oriented(std::uint32_t width, std::uint32_t height, int orientation);
// A lossless WebP header claiming the size, with no real bitstream behind it.
std::string webp_header_only(std::uint32_t width, std::uint32_t height, bool alpha);

// Uncompressed BMP, 24 or 32 bits a pixel, rows stored bottom up, with quadrant colours.
std::string bmp_quadrants(std::uint32_t width, std::uint32_t height, int bits);

}  // namespace pellora::image::fixtures
