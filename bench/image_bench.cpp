// The image figures on one 12-megapixel photograph (4000 × 3000 JPEG), made in memory.
#include <cstdio>

#include <jpeglib.h>

#include <vector>

#include "image/decode.h"
#include "storage/assets_renditions.h"
#include "table.h"

namespace pellora::bench {
namespace {

std::string photograph() {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // Starting from null lets libjpeg allocate the buffer and replace it as the output grows. The
  // pointer and size are final only after jpeg_finish_compress, and the buffer is then ours to
  // free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 4000;
  info.image_height = 3000;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(4000 * 3);
  while (info.next_scanline < 3000) {
    const unsigned y = info.next_scanline;
    // x counts bytes, not pixels, so the three channels of a pixel differ: row 0 starts with 0, 7,
    // 14. The cast keeps the low eight bits, so x = 100 in row 1 gives 700 ^ 3 = 703, stored as
    // 191.
    for (unsigned x = 0; x < 4000 * 3; ++x)
      row[x] = static_cast<unsigned char>((x * 7) ^ (y * 3));
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

// libjpeg-turbo on its own: header, every scan line into one buffer, nothing checked.
void bare_decode(const std::string& bytes) {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  // The output size is known only once decompression has started. For this picture the buffer
  // takes 4000 * 3000 * 3 = 36,000,000 bytes.
  std::vector<unsigned char> pixels(std::size_t{info.output_width} * info.output_height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + std::size_t{info.output_scanline} * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

const bool registered = add_suite("image", [] {
  const std::string bytes = photograph();
  const double bare = best_ms(3, [&] { bare_decode(bytes); });
  const double checked = best_ms(3, [&] { (void)image::decode(bytes); });
  auto decoded = image::decode(bytes);
  // The picture is decoded once outside the timing, so this figure holds the thumbnail's work
  // alone, although its row sets it beside a whole bare decode.
  const double thumbnail = best_ms(3, [&] { (void)storage::thumbnail(*decoded); });
  return std::vector<Row>{
      {"decode a 12 MP JPEG under the limits", checked, "bare libjpeg-turbo decode", bare, 1.3},
      {"its 768 px thumbnail as PNG", thumbnail, "bare libjpeg-turbo decode", bare, 2.5},
  };
});

}  // namespace
}  // namespace pellora::bench
