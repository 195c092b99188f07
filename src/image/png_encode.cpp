/*
 * Writes a raster as a PNG file in memory through libpng. encode_png owns what has a destructor,
 * namely the row pointers and the Writer that the callbacks reach through libpng's pointers.
 * write_png holds just the calls that an error can jump out of. On an error the message goes into
 * the Writer, the jump ends write_png with false, and the libpng structs are destroyed before the
 * result is returned.
 */
#include "image/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace pellora::image {
namespace {

struct Writer {
  std::string out;
  std::string error;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<Writer*>(png_get_error_ptr(png))->error = message ? message : "PNG 编码失败";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<Writer*>(png_get_io_ptr(png))->out.append(reinterpret_cast<char*>(data), size);
}

void flush(png_structp) {}

int color_type(Layout layout) {
  switch (layout) {
    case Layout::gray:
      return PNG_COLOR_TYPE_GRAY;
    case Layout::gray_alpha:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case Layout::rgb:
      return PNG_COLOR_TYPE_RGB;
    case Layout::rgba:
      return PNG_COLOR_TYPE_RGBA;
  }
  return PNG_COLOR_TYPE_RGBA;
}

// Nothing with a destructor is created between setjmp and the return that it leads to.
bool write_png(png_structp png, png_infop info, const Raster& raster, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  // The Writer given as the error pointer serves as the output pointer too, so `append` and
  // on_error work on the same object.
  png_set_write_fn(png, png_get_error_ptr(png), append, flush);
  // A middle level: renditions are written on a cache miss while the user waits.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, raster.width, raster.height, 8, color_type(raster.layout),
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

Result<std::string> encode_png(const Raster& raster) {
  if (raster.width == 0 || raster.height == 0 || !raster.pixels)
    return fail("PNG 编码失败");
  Writer writer;
  std::vector<png_bytep> rows(raster.height);
  for (std::uint32_t y = 0; y < raster.height; ++y)
    rows[y] = raster.row(y);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, on_error, on_warning);
  if (!png)
    return fail("PNG 编码失败");
  png_infop info = png_create_info_struct(png);
  const bool written = info && write_png(png, info, raster, rows.data());
  // Runs after success and failure alike and accepts a null info, so the structs are released on
  // both paths.
  png_destroy_write_struct(&png, &info);
  if (!written)
    return fail(writer.error.empty() ? "PNG 编码失败" : writer.error);
  return std::move(writer.out);
}

}  // namespace pellora::image
