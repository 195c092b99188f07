/*
 * Builds PNG, JPEG, WebP and BMP files in memory, partly through the codec libraries and partly
 * byte by byte where a test needs a header without a real picture. PNG pixels come from a fixed
 * hash of position and channel, which the expected-value function evaluates again without any
 * codec, so the two must change together. JPEG and BMP share the quadrant colours. One EXIF
 * builder serves PNG, JPEG and WebP, with a prefix for JPEG only.
 */
#include "image/fixtures.h"

#include <cstdio>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace pellora::image::fixtures {
namespace {

// A palette pixel counts as one channel because its sample is an index; the colours come from the
// table. The default covers RGB with alpha.
int channel_count(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// Raw sample of channel c at (x, y), in 0 .. 2^depth - 1 (16-bit samples repeat their byte).
unsigned sample(const PngSpec& s, std::uint32_t x, std::uint32_t y, int c) {
  const unsigned levels = s.depth >= 8 ? 256 : 1u << s.depth;
  // Unsigned arithmetic wraps, so the value is the same on every run. Mixing in x, y and c makes
  // shifted rows or swapped channels show up as wrong pixels.
  std::uint32_t h = x * 2654435761u ^ (y + 1) * 40503u ^ (c + 7) * 2246822519u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  const unsigned v = h % levels;
  // Multiplying by 257 repeats the byte: 200 becomes 51,400, or 0xC8C8. Dropping the low byte or
  // scaling down both give 200 again, so the expected value does not depend on how 16 bits are
  // reduced.
  return s.depth == 16 ? v * 257 : v;
}

// The casts wrap at 256 for large indices: entry 100 is 44, 245, 190. Entries may be any colour,
// as long as writer and expectation share this function.
Rgb palette_entry(unsigned i) {
  return {std::uint8_t(i * 3), std::uint8_t(i * 5 + 1), std::uint8_t(i * 7 + 2)};
}

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
  // The pointer is the output string registered with png_set_write_fn, so every write lands at its
  // end.
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

void put32(std::string& out, std::uint32_t v) {
  // Most significant byte first, as PNG stores its integers.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(char(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data together, so the two
// are joined before it is computed.
std::string chunk(std::string_view type, std::string_view data) {
  std::string out;
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body.append(data);
  out += body;
  put32(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
  return out;
}

}  // namespace

std::string png(const PngSpec& s) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)))
    throw std::runtime_error("fixture PNG failed");
  png_set_write_fn(png, &out, append_bytes, nullptr);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.color_type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  if (s.color_type == PNG_COLOR_TYPE_PALETTE) {
    // A full table of 2^depth entries makes each possible index valid.
    for (unsigned i = 0; i < (1u << s.depth); ++i) {
      const Rgb p = palette_entry(i);
      colours.push_back({p.r, p.g, p.b});
      // Alpha falls by 9 per entry and wraps: entry 28 has 3, entry 29 has 250. The expected-value
      // function repeats this formula.
      alphas.push_back(png_byte(255 - i * 9));
    }
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    if (s.transparent_palette)
      png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  const int n = channel_count(s.color_type);
  // Rounds up to whole bytes: 11 samples of 1 bit need (11 + 7) / 8 = 2 bytes.
  const std::size_t row_bytes = (std::size_t{s.width} * n * s.depth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(s.height, std::vector<png_byte>(row_bytes));
  for (std::uint32_t y = 0; y < s.height; ++y) {
    // The bit position starts again with each row, because PNG rows begin on a byte boundary.
    std::size_t bit = 0;
    for (std::uint32_t x = 0; x < s.width; ++x) {
      for (int c = 0; c < n; ++c, bit += s.depth) {
        const unsigned v = sample(s, x, y, c);
        if (s.depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          rows[y][bit / 8] = png_byte(v >> 8);
          rows[y][bit / 8 + 1] = png_byte(v);
        } else {
          // Packs from the high bits down. At depth 2, the third sample starts at bit 4 and is
          // shifted left by 8 - 2 - 4 = 2. OR works because the rows start as zeros; at depth 8
          // the shift is 0.
          rows[y][bit / 8] |= png_byte(v << (8 - s.depth - bit % 8));
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  // Writes all interlace passes by itself, which is why the rows are first built for the whole
  // image.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> png_expected(const PngSpec& s) {
  std::vector<std::uint8_t> out;
  // The largest raw value, used to stretch shallow samples to 0 to 255: at depth 2, a sample of 2
  // gives 2 * 255 / 3 = 170. The division is exact for depths 1, 2 and 4.
  const unsigned max = s.depth >= 8 ? 255 : (1u << s.depth) - 1;
  for (std::uint32_t y = 0; y < s.height; ++y) {
    for (std::uint32_t x = 0; x < s.width; ++x) {
      if (s.color_type == PNG_COLOR_TYPE_PALETTE) {
        const unsigned i = sample(s, x, y, 0);
        const Rgb p = palette_entry(i);
        out.insert(out.end(), {p.r, p.g, p.b});
        if (s.transparent_palette)
          out.push_back(std::uint8_t(255 - i * 9));
        continue;
      }
      for (int c = 0; c < channel_count(s.color_type); ++c) {
        const unsigned v = sample(s, x, y, c);
        out.push_back(std::uint8_t(s.depth == 16 ? v / 257 : v * 255 / max));
      }
    }
  }
  return out;
}

std::string png_header_only(std::uint32_t width, std::uint32_t height, int color_type,
                            int orientation) {
  std::string header;
  put32(header, width);
  put32(header, height);
  header += char(8);
  header += char(color_type);
  // Compression, filter and interlace bytes, all zero, complete the 13 bytes of IHDR.
  header.append(3, '\0');
  std::string out("\x89PNG\r\n\x1a\n", 8);
  out += chunk("IHDR", header);
  // Zero means no eXIf chunk at all, so a header holding an actual orientation of 0 cannot be made
  // here.
  if (orientation)
    out += chunk("eXIf", exif(orientation, false));
  out += chunk("IDAT", std::string_view("\x78\x9c\x03\x00", 4));
  out += chunk("IEND", "");
  return out;
}

std::string with_animation_control(std::string png) {
  std::string control;
  // One frame, then a play count of zero, which means endless repetition.
  put32(control, 1);
  put32(control, 0);
  // Skips the 8-byte signature and the 25 bytes of IHDR: length 4, type 4, data 13, checksum 4.
  // The given file must therefore start with exactly these.
  png.insert(8 + 25, chunk("acTL", control));
  return png;
}

// The orientation is written unchecked, so that tests can also produce values outside 1 to 8.
std::string exif(int orientation, bool with_prefix, bool big_endian) {
  std::string out = with_prefix ? std::string("Exif\0\0", 6) : std::string();
  auto u16 = [&](unsigned v) {
    if (big_endian) {
      out += char(v >> 8);
      out += char(v);
    } else {
      out += char(v);
      out += char(v >> 8);
    }
  };
  auto u32 = [&](std::uint32_t v) {
    // The halves are ordered here and the bytes inside u16; both must follow the same byte order.
    u16(big_endian ? v >> 16 : v & 0xffff);
    u16(big_endian ? v & 0xffff : v >> 16);
  };
  out += big_endian ? "MM" : "II";
  u16(42);
  // The directory starts right after this 8-byte header. The offset counts from the byte order
  // mark, so the optional prefix does not change it.
  u32(8);
  u16(1);       // one entry
  u16(0x0112);  // orientation
  u16(3);       // SHORT
  u32(1);
  u16(static_cast<unsigned>(orientation));
  // The value field is four bytes wide and a SHORT fills its first two in either byte order; this
  // pads the rest.
  u16(0);
  u32(0);  // no next directory
  return out;
}

// Takes 0 to 3, counted as row * 2 + column, with no range check.
Rgb quadrant_colour(int quadrant) {
  static constexpr Rgb kColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  return kColours[quadrant];
}

namespace {

std::string jpeg(std::uint32_t width, std::uint32_t height, int orientation, bool progressive,
                 bool quadrants) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first, and quality and
  // progression come after because this call would reset them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive)
    jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // libjpeg takes extra markers only after compression has started and before the first scanline.
  // Orientation 0 leaves the marker out.
  if (orientation) {
    const std::string block = exif(orientation, true);
    jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(block.data()),
                      static_cast<unsigned>(block.size()));
  }
  std::vector<unsigned char> row(std::size_t{width} * 3);
  // libjpeg advances next_scanline with each written row, which ends the loop.
  while (info.next_scanline < height) {
    const std::uint32_t y = info.next_scanline;
    for (std::uint32_t x = 0; x < width; ++x) {
      // In a 48 × 32 picture, pixel (30, 20) lies in the lower and right halves, giving 1 * 2 + 1
      // = 3, white.
      const int q = quadrants ? (y >= height / 2) * 2 + (x >= width / 2) : 0;
      const Rgb c = quadrants ? quadrant_colour(q) : Rgb{90, 140, 200};
      row[x * 3] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and its size are final only after jpeg_finish_compress. The library allocated the
  // memory with malloc, so it is copied here and then freed.
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace

std::string jpeg_quadrants(std::uint32_t width, std::uint32_t height, int orientation) {
  return jpeg(width, height, orientation, false, true);
}

std::string jpeg_solid(std::uint32_t width, std::uint32_t height, bool progressive) {
  return jpeg(width, height, 0, progressive, false);
}

// Stores the four values as given, without inverting them, so the caller passes them already
// inverted.
std::string jpeg_cmyk(std::uint32_t width, std::uint32_t height, const std::uint8_t (&cmyk)[4]) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);  // writes the Adobe marker for CMYK
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(std::size_t{width} * 4);
  // All rows are alike, so one is filled here and written again for each scanline.
  for (std::uint32_t x = 0; x < width; ++x)
    std::copy(cmyk, cmyk + 4, row.begin() + x * 4);
  while (info.next_scanline < height) {
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::string webp(std::uint32_t width, std::uint32_t height, bool alpha, bool lossless) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 200;
    pixels[i + 1] = 100;
    pixels[i + 2] = 50;
    // Opaque files use 255 throughout; 128 makes every pixel half transparent, so the alpha
    // channel must be kept.
    pixels[i + 3] = alpha ? 128 : 255;
  }
  std::uint8_t* out = nullptr;
  const int stride = static_cast<int>(width * 4);
  const std::size_t size =
      lossless ? WebPEncodeLosslessRGBA(pixels.data(), int(width), int(height), stride, &out)
               : WebPEncodeRGBA(pixels.data(), int(width), int(height), stride, 90, &out);
  std::string bytes(reinterpret_cast<char*>(out), size);
  // The encoder allocated the output, so it goes back through the library's own function once
  // copied.
  WebPFree(out);
  return bytes;
}

std::string webp_animated() {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(8, 8, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  for (int frame = 0; frame < 2; ++frame) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = 8;
    picture.height = 8;
    // Must be set before the allocation, which uses it to choose the ARGB plane that is filled
    // below.
    picture.use_argb = 1;
    WebPPictureAlloc(&picture);
    // Red, then green: equal frames could be merged by the encoder, leaving a still picture.
    for (int i = 0; i < 64; ++i)
      picture.argb[i] = frame ? 0xff00ff00u : 0xffff0000u;
    WebPAnimEncoderAdd(encoder, &picture, frame * 100, &config);
    WebPPictureFree(&picture);
  }
  // The null frame at 200 ms closes the sequence and gives the second frame its duration, from 100
  // to 200.
  WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  std::string bytes(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return bytes;
}

std::string webp_oriented(std::uint32_t width, std::uint32_t height, int orientation) {
  const std::string still = webp(width, height, false, true);
  const WebPData image{reinterpret_cast<const std::uint8_t*>(still.data()), still.size()};
  // The 1 asks the mux to copy the data, here and for the chunk, so it does not rely on the local
  // strings.
  WebPMux* mux = WebPMuxCreate(&image, 1);
  const std::string block = exif(orientation, false);
  const WebPData chunk{reinterpret_cast<const std::uint8_t*>(block.data()), block.size()};
  WebPMuxSetChunk(mux, "EXIF", &chunk, 1);
  WebPData out;
  WebPDataInit(&out);
  WebPMuxAssemble(mux, &out);
  std::string bytes(reinterpret_cast<const char*>(out.bytes), out.size);
  WebPDataClear(&out);
  WebPMuxDelete(mux);
  return bytes;
}

std::string webp_header_only(std::uint32_t width, std::uint32_t height, bool alpha) {
  // Width and height are stored less one in 14 bits each, then the alpha bit. For 8193 the field
  // holds 8192, below the field's maximum of 16,383.
  const std::uint32_t bits = (width - 1) | ((height - 1) << 14) | (std::uint32_t{alpha} << 28);
  std::string stream(1, '\x2f');
  for (int i = 0; i < 4; ++i)
    stream += char(bits >> (8 * i));
  // Brings the stream to 32 bytes, an even length, so RIFF needs no padding byte.
  stream.append(27, '\0');
  auto le32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
      s += char(v >> (8 * i));
    return s;
  };
  const std::string body = "WEBPVP8L" + le32(std::uint32_t(stream.size())) + stream;
  // The RIFF size counts from the WEBP tag on: 4 + 4 + 4 + 32 = 44 bytes.
  return "RIFF" + le32(std::uint32_t(body.size())) + body;
}

std::string bmp_quadrants(std::uint32_t width, std::uint32_t height, int bits) {
  const std::uint32_t bytes_per_pixel = bits / 8;
  // BMP rows are padded to four bytes: 6 pixels of 24 bits take 18 bytes and become 20.
  const std::uint32_t stride = (width * bytes_per_pixel + 3) & ~3u;
  const std::uint32_t image = stride * height;
  std::string out;
  auto le = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
      out += char(v >> (8 * i));
  };
  out += "BM";
  le(14 + 40 + image, 4);
  le(0, 4);
  le(14 + 40, 4);
  le(40, 4);
  le(width, 4);
  // A positive height declares the rows as stored bottom up, which the row loop below must match.
  le(height, 4);
  le(1, 2);
  le(std::uint32_t(bits), 2);
  le(0, 4);  // no compression
  le(image, 4);
  le(2835, 4);
  le(2835, 4);
  le(0, 4);
  le(0, 4);
  for (std::uint32_t row = 0; row < height; ++row) {
    // Turns the stored row into the displayed one: the first stored row is the bottom line of the
    // picture.
    const std::uint32_t y = height - 1 - row;
    std::string line;
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgb c = quadrant_colour((y >= height / 2) * 2 + (x >= width / 2));
      line += char(c.b);
      line += char(c.g);
      line += char(c.r);
      if (bits == 32)
        line += char(255);
    }
    line.resize(stride, '\0');
    out += line;
  }
  return out;
}

}  // namespace pellora::image::fixtures
