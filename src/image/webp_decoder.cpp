// WebP through libwebp, decoding straight into our own buffer. The demuxer is the second reader
// that refuses animations and finds the EXIF chunk. libwebp takes no allocation limit, so the
// limit is checked against what the bitstream needs: a whole ARGB plane for lossless files,
// an alpha plane for lossy ones with transparency, a few rows otherwise.
#include <webp/decode.h>
#include <webp/demux.h>

#include "image/decoder.h"

namespace pellora::image {
namespace {

// `open` fills the features and header that the other methods rely on, and `check_static` creates
// the demuxer that `orientation` reads. The demuxer points into the caller's bytes without copying
// them, so those must outlive this object.
class WebpDecoder final : public Decoder {
 public:
  explicit WebpDecoder(std::string_view bytes) : bytes_(bytes) {}
  ~WebpDecoder() override { WebPDemuxDelete(demux_); }

  bool open() {
    // Reads the bitstream header only; no pixels are decoded here.
    if (WebPGetFeatures(data(), bytes_.size(), &features_) != VP8_STATUS_OK)
      return false;
    if (features_.width <= 0 || features_.height <= 0)
      return false;
    header_ = {static_cast<std::uint32_t>(features_.width),
               static_cast<std::uint32_t>(features_.height),
               features_.has_alpha ? Layout::rgba : Layout::rgb};
    return true;
  }

  Header header() const override { return header_; }

  Status check_static() override {
    const WebPData whole{data(), bytes_.size()};
    demux_ = WebPDemux(&whole);
    if (!demux_)
      return fail("WebP 数据无法读取");
    // A file counts as animated if its flag is set or it holds more than one frame; the decoder's
    // own reading is then consulted as well.
    const bool animated = (WebPDemuxGetI(demux_, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0 ||
                          WebPDemuxGetI(demux_, WEBP_FF_FRAME_COUNT) > 1;
    if (animated || features_.has_animation)
      return fail("仅接收静态图片，请先导出静态帧");
    return {};
  }

  Result<Orientation> orientation() override {
    // Without a demuxer or an EXIF chunk the answer is 1, the EXIF value for an upright picture.
    if (!demux_)
      return 1;
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux_, "EXIF", 1, &chunk))
      return 1;
    const std::string_view block(reinterpret_cast<const char*>(chunk.chunk.bytes),
                                 chunk.chunk.size);
    auto orientation = exif_orientation(block);
    // The block views memory reached through the iterator, so it is parsed before the release.
    WebPDemuxReleaseChunkIterator(&chunk);
    return orientation;
  }

  bool limit_allocations(std::size_t bytes) override {
    const std::uint64_t w = header_.width;
    const std::uint64_t h = header_.height;
    std::uint64_t needed = 0;
    // Format 2 is lossless. At 100 × 50 it needs 4 * 100 * 66 = 26400 bytes; a lossy file needs
    // 5000 + 6400 = 11400 with alpha and 6400 without. The output raster is not part of the sum.
    if (features_.format == 2) {
      needed = 4 * w * (h + 16);
    } else {
      needed = (features_.has_alpha ? w * h : 0) + 64 * w;
    }
    return needed <= bytes;
  }

  std::optional<Raster> decode() override {
    auto raster = allocate(header_.width, header_.height, header_.layout);
    if (!raster)
      return std::nullopt;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
      return std::nullopt;
    config.output.colorspace = header_.layout == Layout::rgba ? MODE_RGBA : MODE_RGB;
    // With external memory libwebp writes into the raster and WebPFreeDecBuffer leaves it alone,
    // so the raster stays the sole owner of its pixels.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = raster->pixels.get();
    config.output.u.RGBA.stride = static_cast<int>(raster->stride);
    config.output.u.RGBA.size = raster->stride * raster->height;
    const VP8StatusCode status = WebPDecode(data(), bytes_.size(), &config);
    WebPFreeDecBuffer(&config.output);
    // A failed decode may have written some rows, so the whole raster is dropped.
    if (status != VP8_STATUS_OK)
      return std::nullopt;
    return raster;
  }

 private:
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(bytes_.data()); }

  std::string_view bytes_;
  WebPBitstreamFeatures features_{};
  WebPDemuxer* demux_ = nullptr;
  Header header_;
};

}  // namespace

std::unique_ptr<Decoder> open_webp(std::string_view bytes) {
  return opened<WebpDecoder>(bytes);
}

}  // namespace pellora::image
