/*
 * Reads the orientation tag from an EXIF block with libexif and applies the matching mirror or
 * turn to a raster. Values 2 to 4 swap bytes inside the given pixel buffer, which copies of the
 * raster share, while 5 to 8 fill a newly allocated raster by asking, for each output pixel, which
 * source pixel it shows. Rows are reached through the stride, so padding behind them is left
 * alone.
 */
#include "image/orientation.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace pellora::image {
namespace {

struct ExifFree {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

void mirror_rows(const Raster& r) {
  const std::size_t n = r.pixel_bytes();
  for (std::uint32_t y = 0; y < r.height; ++y) {
    std::uint8_t* row = r.row(y);
    // Whole pixels of n bytes change places, which keeps the channel order. With a width of 5,
    // pixels 0 and 4 swap, then 1 and 3, and 2 stays.
    for (std::uint32_t a = 0, b = r.width - 1; a < b; ++a, --b)
      std::swap_ranges(row + a * n, row + a * n + n, row + b * n);
  }
}

void flip_vertically(const Raster& r) {
  const std::size_t bytes = r.width * r.pixel_bytes();
  // For a height of 0, b wraps round to the largest 32-bit value, so only the second condition
  // stops the loop.
  for (std::uint32_t a = 0, b = r.height - 1; a < b && r.height > 0; ++a, --b)
    std::swap_ranges(r.row(a), r.row(a) + bytes, r.row(b));
}

// Quarter turns and the diagonal mirrors: output (x, y) reads the source at `source(x, y)`.
template <class Map>
std::optional<Raster> transpose_into(const Raster& src, Map source) {
  auto dst = allocate(src.height, src.width, src.layout);
  if (!dst)
    return std::nullopt;
  const std::size_t n = src.pixel_bytes();
  for (std::uint32_t y = 0; y < dst->height; ++y) {
    std::uint8_t* out = dst->row(y);
    for (std::uint32_t x = 0; x < dst->width; ++x) {
      const auto [sx, sy] = source(x, y);
      std::memcpy(out + x * n, src.row(sy) + sx * n, n);
    }
  }
  return dst;
}

}  // namespace

Result<Orientation> exif_orientation(std::string_view block) {
  std::string data;
  // The length is given because the literal's own zero bytes would otherwise end it early. libexif
  // looks for this prefix ahead of the TIFF header.
  if (block.substr(0, 6) != std::string_view("Exif\0\0", 6))
    data.assign("Exif\0\0", 6);
  data.append(block);
  std::unique_ptr<ExifData, ExifFree> exif(exif_data_new());
  if (!exif)
    return fail("");
  // Loading as written: the standard's fix-ups would invent entries that the file lacks.
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_load_data(exif.get(), reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<unsigned>(data.size()));
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry)
    return 1;
  // exif_get_short reads two bytes from the entry, so a shorter or differently typed one is turned
  // away first.
  if (entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
    return fail("");
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  if (value < 1 || value > 8)
    return fail("");
  return value;
}

std::optional<Raster> apply_orientation(Raster raster, Orientation orientation) {
  const std::uint32_t w = raster.width;
  const std::uint32_t h = raster.height;
  using P = std::pair<std::uint32_t, std::uint32_t>;
  switch (orientation) {
    case 2:
      mirror_rows(raster);
      return raster;
    case 3:
      mirror_rows(raster);
      flip_vertically(raster);
      return raster;
    case 4:
      flip_vertically(raster);
      return raster;
    case 5:
      return transpose_into(raster, [](std::uint32_t x, std::uint32_t y) { return P{y, x}; });
    case 6:
      // With a source 3 wide and 2 high, output (0, 0) reads source (0, 1), the bottom left pixel:
      // a quarter turn clockwise.
      return transpose_into(raster,
                            [h](std::uint32_t x, std::uint32_t y) { return P{y, h - 1 - x}; });
    case 7:
      return transpose_into(
          raster, [w, h](std::uint32_t x, std::uint32_t y) { return P{w - 1 - y, h - 1 - x}; });
    case 8:
      // The turn the other way: output (0, 0) reads the top right pixel.
      return transpose_into(raster,
                            [w](std::uint32_t x, std::uint32_t y) { return P{w - 1 - y, x}; });
    default:
      return raster;
  }
}

}  // namespace pellora::image
