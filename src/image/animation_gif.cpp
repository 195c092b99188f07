// GIF frames through giflib, composed here onto the logical screen: partial frames, every
// disposal mode and interlaced rows. One canvas and, for "restore previous", one saved copy are
// all the pixel memory held besides the scaled frames.
#include <gif_lib.h>

#include <cstring>
#include <memory>

#include "image/animation.h"
#include "image/animation_limits.h"

namespace pellora::image {
namespace {

using namespace animation;

struct Input {
  std::string_view bytes;
  std::size_t at = 0;
};

int read_input(GifFileType* gif, GifByteType* out, int wanted) {
  auto* in = static_cast<Input*>(gif->UserData);
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(wanted), in->bytes.size() - in->at);
  std::memcpy(out, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

struct Control {
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  std::uint32_t delay_cs = 0;
};

class GifReader {
 public:
  GifReader(GifFileType* gif, Raster canvas) : gif_(gif), canvas_(std::move(canvas)) {}

  Result<std::vector<Frame>> run() {
    std::vector<Frame> frames;
    Control control;
    while (true) {
      GifRecordType type;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR)
        return refuse(frames);
      if (type == TERMINATE_RECORD_TYPE)
        return frames;
      if (type == EXTENSION_RECORD_TYPE) {
        if (!read_extension(control))
          return refuse(frames);
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE)
        continue;
      if (frames.size() >= kMaxFrames)
        return fail(kTooManyFrames);
      PL_TRY(draw(control));
      std::uint32_t delay = 0;
      PL_TRY(tally_.take(control.delay_cs * 10, 1, canvas_.width, canvas_.height, delay));
      PL_TRY(append_frame(frames, canvas_, delay));
      dispose(control);
      control = Control{};
    }
  }

 private:
  // Broken data after the last frame that fits still counts as too many frames.
  Result<std::vector<Frame>> refuse(const std::vector<Frame>& frames) {
    return fail(frames.size() >= kMaxFrames ? kTooManyFrames : kBrokenFrame);
  }

  bool read_extension(Control& control) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR)
      return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock gcb;
      DGifExtensionToGCB(block[0], block + 1, &gcb);
      control.disposal = gcb.DisposalMode;
      control.transparent = gcb.TransparentColor;
      control.delay_cs = static_cast<std::uint32_t>(std::max(gcb.DelayTime, 0));
    }
    while (block) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR)
        return false;
    }
    return true;
  }

  // The frame's rectangle is only a header: it is checked before a row of it is decoded, so a
  // frame far larger than the screen costs no decoding.
  Status draw(const Control& control) {
    if (DGifGetImageDesc(gif_) == GIF_ERROR)
      return fail(kBrokenFrame);
    const GifImageDesc& d = gif_->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0)
      return fail(kBrokenFrame);
    PL_TRY(tally_.take_rows(static_cast<std::uint32_t>(d.Width),
                            static_cast<std::uint32_t>(d.Height)));
    // Nor may a frame be wider or taller than the screen it is drawn on: its rows beyond the
    // screen would be decoded only to be cut away, so each frame costs no more decoding than
    // the composed canvas that the totals count. A frame placed partly off the screen is kept.
    if (static_cast<std::uint32_t>(d.Width) > canvas_.width ||
        static_cast<std::uint32_t>(d.Height) > canvas_.height)
      return fail(kBrokenFrame);
    area_ = {d.Left, d.Top, d.Width, d.Height};
    if (control.disposal == DISPOSE_PREVIOUS) {
      if (!previous_)
        previous_ = allocate(canvas_.width, canvas_.height, Layout::rgba);
      if (!previous_)
        return fail(kBrokenFrame);
      std::memcpy(previous_->pixels.get(), canvas_.pixels.get(), canvas_.stride * canvas_.height);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
    static constexpr int kOffsets[] = {0, 4, 2, 1}, kSteps[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int first = d.Interlace ? kOffsets[pass] : 0, step = d.Interlace ? kSteps[pass] : 1;
      for (int y = first; y < d.Height; y += step) {
        if (DGifGetLine(gif_, line.data(), d.Width) == GIF_ERROR)
          return fail(kBrokenFrame);
        put_row(d.Top + y, line, map, control.transparent);
      }
    }
    return {};
  }

  void put_row(int y, const std::vector<GifPixelType>& line, const ColorMapObject* map,
               int transparent) {
    if (y < 0 || y >= static_cast<int>(canvas_.height))
      return;
    std::uint8_t* row = canvas_.row(static_cast<std::uint32_t>(y));
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
      const int x = area_.left + i;
      const int index = line[static_cast<std::size_t>(i)];
      if (x < 0 || x >= static_cast<int>(canvas_.width) || index == transparent ||
          index >= map->ColorCount)
        continue;
      const GifColorType& c = map->Colors[index];
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
    }
  }

  void dispose(const Control& control) {
    if (control.disposal == DISPOSE_BACKGROUND) {
      // The background is shown as transparent, as browsers do.
      for (int y = std::max(area_.top, 0);
           y < std::min<int>(area_.top + area_.height, static_cast<int>(canvas_.height)); ++y) {
        const int x0 = std::max(area_.left, 0);
        const int x1 = std::min<int>(area_.left + area_.width, static_cast<int>(canvas_.width));
        if (x1 > x0)
          std::memset(canvas_.row(static_cast<std::uint32_t>(y)) + x0 * 4, 0,
                      static_cast<std::size_t>(x1 - x0) * 4);
      }
    } else if (control.disposal == DISPOSE_PREVIOUS && previous_) {
      std::memcpy(canvas_.pixels.get(), previous_->pixels.get(), canvas_.stride * canvas_.height);
    }
  }

  struct Area {
    int left = 0, top = 0, width = 0, height = 0;
  };
  GifFileType* gif_;
  Raster canvas_;
  std::optional<Raster> previous_;
  Area area_;
  FrameTally tally_;
};

}  // namespace

Result<std::vector<Frame>> gif_frames(std::string_view bytes) {
  Input input{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&input, read_input, &error));
  if (!gif)
    return fail(GifErrorString(error) ? GifErrorString(error) : "GIF open failed");
  const auto width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  const auto height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  PL_TRY(check_canvas(width, height));
  // The canvas and the saved copy of "restore previous" are the decoder's allocations.
  if (std::size_t{width} * height * 4 * 2 > kGifAllocationLimit)
    return fail(kBrokenFrame);
  auto canvas = allocate(width, height, Layout::rgba);
  if (!canvas)
    return fail(kBrokenFrame);
  std::memset(canvas->pixels.get(), 0, canvas->stride * height);
  auto frames = GifReader(gif.get(), std::move(*canvas)).run();
  if (frames && frames->empty())
    return fail("动画没有可显示的帧");
  return frames;
}

}  // namespace pellora::image
