// PNG through libpng: every colour type and depth, interlaced or not, expanded to 8 bits a
// channel (palette and transparency to RGB(A), 16 bits scaled down). libpng's own allocations
// pass through a counter that refuses anything over the current limit.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/decoder.h"
#include "image/limits.h"

namespace pellora::image {
namespace {

// The first byte is widened before its shift, as an int has no room for 0x80 or more moved up by
// 24 bits. Bytes 00 00 01 02 give 258.
std::uint32_t be32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return (std::uint32_t{u[0]} << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
}

// One libpng read, held open between calls. open() must succeed first: it reads up to the image
// data and fills header_. decode() then goes on from offset_, where that read stopped, while
// check_static() walks bytes_ with a position of its own and leaves offset_ alone.
class PngDecoder final : public Decoder {
 public:
  PngDecoder(std::string_view bytes, std::uint32_t max_side) : bytes_(bytes), max_side_(max_side) {}
  ~PngDecoder() override {
    // libpng's last frees come back through free_counted, which changes used_, so they have to
    // happen while this object still exists. A null info_ is accepted.
    if (png_)
      png_destroy_read_struct(&png_, &info_, nullptr);
  }

  bool open() {
    png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, this, on_error, on_warning, this,
                                    allocate_counted, free_counted);
    if (!png_)
      return false;
    info_ = png_create_info_struct(png_);
    return info_ && read_info();
  }

  Header header() const override { return header_; }

  // The second reader walks the chunks up to the first image data: an animation control chunk
  // there marks an animated file, whose frames follow the still image.
  Status check_static() override {
    std::size_t at = 8;
    while (true) {
      // A chunk has 12 bytes besides its data: length, type and checksum. The length is tested
      // before each step, so `at` never passes the end and the subtraction can't wrap. An IHDR of
      // 13 bytes moves `at` from 8 to 33.
      if (bytes_.size() - at < 12)
        return fail("PNG 数据无法读取");
      const std::uint32_t length = be32(bytes_.data() + at);
      const std::string_view type = bytes_.substr(at + 4, 4);
      if (length > 0x7fffffffu || bytes_.size() - at - 12 < length)
        return fail("PNG 数据无法读取");
      if (type == "acTL")
        return fail("仅接收静态图片，请先导出静态帧");
      if (type == "IDAT")
        return {};
      at += 12 + std::size_t{length};
    }
  }

  Result<Orientation> orientation() override {
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (!png_get_eXIf_1(png_, info_, &length, &exif) || !exif)
      return 1;
    // An eXIf chunk begins at the TIFF header, the form to which exif_orientation adds the prefix
    // itself.
    return exif_orientation({reinterpret_cast<const char*>(exif), length});
  }

  bool limit_allocations(std::size_t bytes) override {
    // The new limit stays in force even when the answer is false; allocate_counted then refuses
    // every request until enough has been freed.
    limit_ = bytes;
    return used_ <= limit_;
  }

  std::optional<Raster> decode() override {
    auto raster = allocate(header_.width, header_.height, header_.layout);
    if (!raster)
      return std::nullopt;
    std::vector<png_bytep> rows(header_.height);
    for (std::uint32_t y = 0; y < header_.height; ++y)
      rows[y] = raster->row(y);
    if (!read_rows(rows.data()))
      return std::nullopt;
    return raster;
  }

 private:
  // Nothing with a destructor lives between these setjmp calls and the returns they lead to.
  bool read_info() {
    if (setjmp(png_jmpbuf(png_)))
      return false;
    png_set_read_fn(png_, this, read_bytes);
    png_set_user_limits(png_, max_side_, max_side_);
    png_read_info(png_, info_);
    png_set_expand(png_);
    png_set_scale_16(png_);
    png_set_interlace_handling(png_);
    // Makes the info describe the rows after the expansions requested above, so they must all come
    // before it. A palette image with transparency now reports 4 channels, which selects
    // kLayouts[3], and the raster's rows get the size that libpng will write.
    png_read_update_info(png_, info_);
    static constexpr Layout kLayouts[] = {Layout::gray, Layout::gray_alpha, Layout::rgb,
                                          Layout::rgba};
    const int count = png_get_channels(png_, info_);
    if (count < 1 || count > 4 || png_get_bit_depth(png_, info_) != 8)
      return false;
    header_ = {png_get_image_width(png_, info_), png_get_image_height(png_, info_),
               kLayouts[count - 1]};
    return true;
  }

  bool read_rows(png_bytepp rows) {
    // The jump target set in read_info died when that function returned, so a new one is needed
    // before libpng can fail again.
    if (setjmp(png_jmpbuf(png_)))
      return false;
    png_read_image(png_, rows);
    return true;
  }

  static void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
    // offset_ never exceeds the size, so the subtraction can't wrap. png_error doesn't return:
    // on_error jumps to the setjmp of the read in progress.
    if (self->bytes_.size() - self->offset_ < count)
      png_error(png, "truncated");
    std::memcpy(out, self->bytes_.data() + self->offset_, count);
    self->offset_ += count;
  }

  static void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
  static void on_warning(png_structp, png_const_charp) {}

  // Each block carries its size in front, so that freeing can give the count back.
  static constexpr std::size_t kPrefix = alignof(std::max_align_t);

  static png_voidp allocate_counted(png_structp png, png_alloc_size_t size) {
    auto* self = static_cast<PngDecoder*>(png_get_mem_ptr(png));
    // With a lowered limit of 100 and 120 in use, the subtraction wraps to a huge number, and only
    // the second test refuses.
    if (size > self->limit_ - self->used_ || self->used_ > self->limit_)
      return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kPrefix));
    if (!block)
      return nullptr;
    std::memcpy(block, &size, sizeof size);
    self->used_ += size;
    // The prefix is as long as the strictest basic alignment, so the pointer handed out stays as
    // well aligned as malloc's.
    return block + kPrefix;
  }

  static void free_counted(png_structp png, png_voidp ptr) {
    if (!ptr)
      return;
    auto* self = static_cast<PngDecoder*>(png_get_mem_ptr(png));
    auto* block = static_cast<unsigned char*>(ptr) - kPrefix;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    self->used_ -= size;
    std::free(block);
  }

  // Only a view: the file's bytes must outlive the decoder.
  std::string_view bytes_;
  std::uint32_t max_side_ = kMaxSide;
  std::size_t offset_ = 0;
  std::size_t limit_ = kDecodeBudget;
  std::size_t used_ = 0;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  Header header_;
};

}  // namespace

std::unique_ptr<Decoder> open_png(std::string_view bytes) {
  return open_png(bytes, kMaxSide);
}

std::unique_ptr<Decoder> open_png(std::string_view bytes, std::uint32_t max_side) {
  auto decoder = std::make_unique<PngDecoder>(bytes, max_side);
  if (!decoder->open())
    return nullptr;
  return decoder;
}

}  // namespace pellora::image
