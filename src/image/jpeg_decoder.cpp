// JPEG through libjpeg-turbo: greyscale, RGB and YCbCr, and CMYK/YCCK converted to RGB a row
// at a time. A file cut short is a failure (the library would fill the rest with grey). The
// library keeps its whole-image buffers (progressive files) within `max_memory_to_use`.
// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "image/decoder.h"
#include "image/limits.h"

namespace pellora::image {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void on_error(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void on_message(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    on_error(info);
}

// A progressive file may hold any number of scans, each a pass over every coefficient; real
// encoders write about ten. More than this is a file built to keep the decoder busy.
constexpr int kMaxScans = 500;

void on_progress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans)
    on_error(info);
}

class JpegDecoder final : public Decoder {
 public:
  explicit JpegDecoder(std::string_view bytes) : bytes_(bytes) {
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = on_error;
    errors_.base.emit_message = on_message;
  }
  ~JpegDecoder() override {
    if (created_)
      jpeg_destroy_decompress(&info_);
  }

  bool open() {
    if (setjmp(errors_.jump))
      return false;
    jpeg_create_decompress(&info_);
    created_ = true;
    progress_.progress_monitor = on_progress;
    info_.progress = &progress_;
    info_.mem->max_memory_to_use = kDecodeBudget;
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size());
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xffff);
    if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK)
      return false;
    cmyk_ = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    const bool gray = info_.jpeg_color_space == JCS_GRAYSCALE;
    info_.out_color_space = cmyk_ ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    header_ = {info_.image_width, info_.image_height, gray ? Layout::gray : Layout::rgb};
    return true;
  }

  Header header() const override { return header_; }

  Result<Orientation> orientation() override {
    for (jpeg_saved_marker_ptr m = info_.marker_list; m; m = m->next) {
      const std::string_view data(reinterpret_cast<const char*>(m->data), m->data_length);
      if (m->marker == JPEG_APP0 + 1 && data.starts_with(std::string_view("Exif\0\0", 6)))
        return exif_orientation(data);
    }
    return 1;
  }

  // 0 would mean "no limit" to the library. Progressive files hold every coefficient block.
  bool limit_allocations(std::size_t bytes) override {
    if (bytes == 0)
      return false;
    if (info_.progressive_mode) {
      std::uint64_t blocks = 0;
      for (int c = 0; c < info_.num_components; ++c) {
        const auto& comp = info_.comp_info[c];
        blocks += std::uint64_t{comp.width_in_blocks + 8u} * (comp.height_in_blocks + 8u);
      }
      if (blocks * sizeof(JBLOCK) > bytes)
        return false;
    }
    info_.mem->max_memory_to_use = static_cast<long>(bytes);
    return true;
  }

  std::optional<Raster> decode() override {
    auto raster = allocate(header_.width, header_.height, header_.layout);
    if (!raster)
      return std::nullopt;
    std::vector<unsigned char> cmyk_row(cmyk_ ? std::size_t{header_.width} * 4 : 0);
    if (!read_rows(*raster, cmyk_row.data()))
      return std::nullopt;
    return raster;
  }

 private:
  bool read_rows(const Raster& raster, unsigned char* cmyk_row) {
    if (setjmp(errors_.jump))
      return false;
    jpeg_start_decompress(&info_);
    if (info_.output_width != header_.width || info_.output_height != header_.height)
      return false;
    while (info_.output_scanline < info_.output_height) {
      unsigned char* out = raster.row(info_.output_scanline);
      JSAMPROW target = cmyk_ ? cmyk_row : out;
      if (jpeg_read_scanlines(&info_, &target, 1) != 1)
        return false;
      if (cmyk_)
        cmyk_to_rgb(cmyk_row, out, header_.width, info_.saw_Adobe_marker);
    }
    jpeg_abort_decompress(&info_);
    return true;
  }

  // Files written by Adobe's tools store CMYK inverted.
  static void cmyk_to_rgb(const unsigned char* in, unsigned char* out, std::uint32_t width,
                          bool inverted) {
    for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
      const unsigned k = inverted ? in[3] : 255 - in[3];
      for (int c = 0; c < 3; ++c) {
        const unsigned v = inverted ? in[c] : 255 - in[c];
        out[c] = static_cast<unsigned char>((v * k + 127) / 255);
      }
    }
  }

  std::string_view bytes_;
  jpeg_decompress_struct info_{};
  ErrorManager errors_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
  bool cmyk_ = false;
  Header header_;
};

}  // namespace

std::unique_ptr<Decoder> open_jpeg(std::string_view bytes) {
  return opened<JpegDecoder>(bytes);
}

}  // namespace pellora::image
