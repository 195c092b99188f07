// BMP through gdk-pixbuf's loader, always named: its sniffing would also take SVG and others.
// The size is read from the file's own headers before the loader sees a byte, and the budget
// counts four bytes a pixel, since the loader only chooses RGB or RGBA while it decodes. The
// raster keeps the loader's pixel buffer rather than copying it.
#include <cstdint>
#include <cstdlib>

#include "image/decoder.h"
#include "image/pixbuf.h"

namespace pellora::image {
namespace {

std::uint32_t le(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The loader reads at most a few rows ahead of the picture it fills.
constexpr std::size_t kLoaderRows = 4;

class BmpDecoder final : public Decoder {
 public:
  explicit BmpDecoder(std::string_view bytes) : bytes_(bytes) {}

  // BITMAPCOREHEADER has 16-bit sides; every later header 32-bit ones, a negative height
  // meaning rows from the top.
  bool open() {
    if (bytes_.size() < 26)
      return false;
    const std::uint32_t info_size = le(bytes_, 14, 4);
    if (info_size == 12) {
      header_ = {le(bytes_, 18, 2), le(bytes_, 20, 2), Layout::rgba};
      return true;
    }
    if (info_size < 16 || bytes_.size() < 26)
      return false;
    const auto width = static_cast<std::int32_t>(le(bytes_, 18, 4));
    const auto height = static_cast<std::int32_t>(le(bytes_, 22, 4));
    if (width <= 0 || height == 0 || height == INT32_MIN)
      return false;
    header_ = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(std::abs(height)),
               Layout::rgba};
    if (bytes_.size() >= 34) {
      const std::uint32_t bits = le(bytes_, 28, 2);
      const std::uint32_t compression = le(bytes_, 30, 4);
      const bool plain = compression == 0 || compression == 3;
      const std::uint64_t stride = (std::uint64_t{header_.width} * bits + 31) / 32 * 4;
      if (plain)
        stored_end_ = le(bytes_, 10, 4) + stride * header_.height;
    }
    return true;
  }

  Header header() const override { return header_; }

  bool limit_allocations(std::size_t bytes) override {
    return kLoaderRows * header_.width * 4 <= bytes;
  }

  std::optional<Raster> decode() override {
    // The loader fills missing rows of a file cut short instead of failing.
    if (bytes_.size() < stored_end_)
      return std::nullopt;
    return decode_with_loader(bytes_, "bmp", header_);
  }

 private:
  std::string_view bytes_;
  // Where the rows of an uncompressed file end.
  std::uint64_t stored_end_ = 0;
  Header header_;
};

}  // namespace

std::unique_ptr<Decoder> open_bmp(std::string_view bytes) {
  return opened<BmpDecoder>(bytes);
}

}  // namespace pellora::image
