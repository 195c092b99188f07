// TIFF through gdk-pixbuf's "tiff" loader. The size comes from the first image directory's own
// tags before the loader sees a byte; the loader decodes the whole file at once, so the budget
// counts the full picture at four bytes a pixel.
#include <cstdint>

#include "image/decoder.h"
#include "image/pixbuf.h"

namespace pellora::image {
namespace {

constexpr std::uint16_t kWidthTag = 256;
constexpr std::uint16_t kHeightTag = 257;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

class TiffDecoder final : public Decoder {
 public:
  explicit TiffDecoder(std::string_view bytes) : bytes_(bytes) {}

  bool open() {
    if (bytes_.size() < 8 || !(bytes_.starts_with("II") || bytes_.starts_with("MM")))
      return false;
    little_ = bytes_[0] == 'I';
    if (number(2, 2) != 42)
      return false;
    const std::uint64_t directory = number(4, 4);
    if (directory < 8 || directory + 2 > bytes_.size())
      return false;
    const std::uint64_t entries = number(directory, 2);
    if (directory + 2 + entries * 12 > bytes_.size())
      return false;
    for (std::uint64_t i = 0; i < entries; ++i) {
      const std::uint64_t at = directory + 2 + i * 12;
      const std::uint32_t tag = number(at, 2);
      const std::uint32_t type = number(at + 2, 2);
      if (tag != kWidthTag && tag != kHeightTag)
        continue;
      if ((type != kShort && type != kLong) || number(at + 4, 4) != 1)
        return false;
      // A side given twice is refused: the loader's reader keeps the first and ignores the
      // rest, so a small later value must not be the one checked against the limits.
      std::uint32_t& side = tag == kWidthTag ? header_.width : header_.height;
      if (side != 0)
        return false;
      side = type == kShort ? number(at + 8, 2) : number(at + 8, 4);
      if (side == 0)
        return false;
    }
    header_.layout = Layout::rgba;
    return header_.width > 0 && header_.height > 0;
  }

  Header header() const override { return header_; }

  bool limit_allocations(std::size_t bytes) override {
    return std::uint64_t{header_.width} * header_.height * 4 <= bytes;
  }

  std::optional<Raster> decode() override { return decode_with_loader(bytes_, "tiff", header_); }

 private:
  std::uint32_t number(std::uint64_t at, int size) const {
    std::uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[at + (little_ ? size - 1 - i : i)]);
      v = (v << 8) | byte;
    }
    return v;
  }

  std::string_view bytes_;
  bool little_ = true;
  Header header_;
};

}  // namespace

std::unique_ptr<Decoder> open_tiff(std::string_view bytes) {
  return opened<TiffDecoder>(bytes);
}

}  // namespace pellora::image
