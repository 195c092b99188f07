/*
 * Builds the sprite sheet of an icon and stores or reads back its description. `frame_list` picks
 * a decoder by format and yields frames, and `lay_out_sheet` finds the content box over all of
 * them, scales that box into each cell and encodes one PNG. The asset id comes from the prepared
 * PNG, so the description is complete only at the end of the layout. `store_sheet` then writes the
 * prepared image and registers it as an icon.
 */
#include "storage/icon_library_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/animation_limits.h"
#include "image/decode.h"
#include "image/decoder.h"
#include "image/png_encode.h"
#include "image/resize.h"
#include "storage/appearance_icon.h"
#include "storage/assets.h"

namespace pellora::storage::icon_library {
namespace {

constexpr std::uint32_t kCell = 128;
// A longer side of 112 in a cell of 128 leaves a margin of 8 pixels at both ends.
constexpr double kContent = 112;
constexpr std::uint32_t kMaxColumns = 8;
// Pixels with alpha 0 to 8 count as empty, so a faint fringe doesn't widen the box and shrink the
// picture.
constexpr std::uint8_t kVisibleAlpha = 9;
constexpr std::size_t kMaxSheetBytes = 4'194'304;
constexpr std::uint32_t kStillDelay = 100;

struct Box {
  // The start values let the first visible pixel set all four edges. As `right` is at least 1
  // after any hit, 0 means that nothing was visible.
  std::uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;  // right, bottom: past
  bool empty() const { return right == 0; }
};

// One box spans all frames, so a shape that moves between frames keeps its movement in the cells;
// a box per frame would centre each one and cancel it.
Box content_box(const std::vector<image::Frame>& frames) {
  Box box;
  for (const auto& frame : frames) {
    const auto& r = frame.raster;
    for (std::uint32_t y = 0; y < r.height; ++y) {
      const std::uint8_t* row = r.row(y);
      for (std::uint32_t x = 0; x < r.width; ++x) {
        if (row[x * 4 + 3] < kVisibleAlpha)
          continue;
        box.left = std::min(box.left, x), box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  return box;
}

// Source over, straight alpha, onto the sheet at (ox, oy).
void composite(image::Raster& sheet, const image::Raster& part, std::uint32_t ox,
               std::uint32_t oy) {
  // Both loops also stop at the sheet's edge, so a part that reaches past it is cut off.
  for (std::uint32_t y = 0; y < part.height && oy + y < sheet.height; ++y) {
    const std::uint8_t* s = part.row(y);
    std::uint8_t* d = sheet.row(oy + y) + std::size_t{ox} * 4;
    for (std::uint32_t x = 0; x < part.width && ox + x < sheet.width; ++x, s += 4, d += 4) {
      // Colours are weighted by alpha and divided by the resulting alpha `a`, because straight
      // alpha stores them unweighted. On a cleared pixel `da` is 0, so `a` equals `sa` and the
      // source colour comes through unchanged. Where `a` is 0 the colour is set to 0, which avoids
      // dividing by zero.
      const double sa = s[3] / 255.0, da = d[3] / 255.0;
      const double a = sa + da * (1 - sa);
      for (int c = 0; c < 3; ++c)
        d[c] = a > 0
                   ? static_cast<std::uint8_t>(std::lround((s[c] * sa + d[c] * da * (1 - sa)) / a))
                   : 0;
      d[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  }
}

Result<image::Frame> one_frame(const image::Raster& raster) {
  auto scaled = image::fit_within(raster, appearance::kIconSide);
  if (!scaled)
    return fail("图标渲染内存不足");
  return image::Frame{std::move(*scaled), kStillDelay};
}

// The one frame of a decodable still image.
Result<std::vector<image::Frame>> decoded_frame(std::string_view bytes) {
  auto decoded = image::decode(bytes);
  if (!decoded)
    return fail(std::move(decoded).error());
  auto frame = one_frame(decoded->raster);
  if (!frame)
    return fail(std::move(frame).error());
  return std::vector<image::Frame>{std::move(*frame)};
}

Result<std::vector<image::Frame>> still_frame(image::Format format, std::string_view bytes) {
  if (image::importable(format)) {
    // The canvas size is read from the header and checked before decoding, so an oversized picture
    // is refused before its pixels are unpacked.
    const auto header = appearance::raster_header(format, bytes);
    if (!header)
      return fail("图片头信息无法读取");
    PL_TRY(image::animation::check_canvas(header->width, header->height));
  }
  return decoded_frame(bytes);
}

}  // namespace

Status json_read(const json::Value& value, Sheet& sheet) {
  if (value.is_array()) {
    const auto& items = value.as_array();
    if (items.size() != 3)
      return fail("invalid length " + std::to_string(items.size()) +
                  ", expected struct Sheet with 3 elements");
    // The three values are taken in the order asset id, columns, delays and given their keys, so
    // both forms end in the same reader.
    return json::detail::read_record(
        json::Value(
            json::Object{{"assetId", items[0]}, {"columns", items[1]}, {"delays", items[2]}}),
        sheet);
  }
  if (!value.is_object())
    return json::mismatch(value, "struct Sheet");
  for (const auto& [key, item] : value.as_object())
    if (key != "assetId" && key != "columns" && key != "delays")
      return fail("unknown field `" + key + "`, expected one of `assetId`, `columns`, `delays`");
  return json::detail::read_record(value, sheet);
}

void json_write(std::string& out, const Sheet& sheet) {
  json::detail::write_record(out, sheet);
}

Result<std::vector<image::Frame>> frame_list(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxAnimationFile)
    return fail(kAnimationFileSize);
  const auto format = image::recognise(bytes);
  if (format == image::Format::gif)
    return image::gif_frames(bytes);
  if (format == image::Format::webp) {
    bool still = false;
    auto frames = image::webp_frames(bytes, still);
    // A decoding error is returned as it is; only a WebP that decoded and is marked still takes
    // the path for still images.
    if (!frames || !still)
      return frames;
    return still_frame(format, bytes);
  }
  if (format != image::Format::unknown && format != image::Format::svg)
    return still_frame(format, bytes);
  // SVG and unrecognised bytes arrive here; `normalize_icon` either turns them into a PNG or
  // supplies the error.
  auto png = appearance::normalize_icon(bytes);
  if (!png)
    return fail(std::move(png).error());
  return decoded_frame(*png);
}

Result<LaidOutSheet> lay_out_sheet(const std::vector<image::Frame>& frames) {
  const Box box = content_box(frames);
  if (frames.empty() || box.empty())
    return fail("素材完全透明，没有可显示的内容");
  const auto n = static_cast<std::uint32_t>(frames.size());
  const std::uint32_t columns = std::min(n, kMaxColumns);
  // Division rounding up: 17 frames give 8 columns and (17 + 7) / 8 = 3 rows, a sheet of 1024 ×
  // 384 pixels.
  const std::uint32_t rows = (n + columns - 1) / columns;
  auto sheet = image::allocate(columns * kCell, rows * kCell, image::Layout::rgba);
  if (!sheet)
    return fail("图标渲染内存不足");
  // The cells must start transparent, because `composite` blends with what is there and a skipped
  // frame leaves its cell untouched.
  std::memset(sheet->pixels.get(), 0, sheet->stride * sheet->height);

  const std::uint32_t bw = box.right - box.left, bh = box.bottom - box.top;
  // A box of 200 × 50 gives k = 0.56, a picture of 112 × 28 and offsets of 8 and 50. A smaller box
  // is enlarged. The lower bound of 1 serves thin shapes: 256 × 1 would otherwise round to a
  // height of 0. The box isn't empty here, so the divisor is at least 1.
  const double k = kContent / std::max(bw, bh);
  const auto cw = static_cast<std::uint32_t>(std::max(std::lround(k * bw), 1L));
  const auto ch = static_cast<std::uint32_t>(std::max(std::lround(k * bh), 1L));
  const std::uint32_t ox = (kCell - cw) / 2, oy = (kCell - ch) / 2;
  Sheet described{{}, columns, {}};
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto& r = frames[i].raster;
    // The box, clamped to the frame, as a view into the frame's pixels.
    const std::uint32_t w = std::min(bw, r.width - std::min(box.left, r.width));
    const std::uint32_t h = std::min(bh, r.height - std::min(box.top, r.height));
    // The delay is added before a frame can be skipped, so `delays` keeps one value per cell and
    // the indexes of later frames don't shift.
    described.delays.push_back(frames[i].delay_ms);
    if (w == 0 || h == 0)
      continue;
    // The view copies no pixels: its pointer shares ownership of the frame's buffer but starts at
    // the box's corner. The stride stays that of the full frame, so that each row step lands on
    // the next frame row.
    image::Raster cut{
        w, h, image::Layout::rgba, r.stride,
        std::shared_ptr<std::uint8_t[]>(r.pixels, r.row(box.top) + std::size_t{box.left} * 4)};
    auto part = image::resize(cut, cw, ch, image::Filter::lanczos3);
    if (!part)
      return fail("图标渲染内存不足");
    // Cells fill row by row: with 8 columns, frame 10 goes to column 2 of row 1, shifted by 256
    // and 128 pixels.
    composite(*sheet, *part, ox + (i % columns) * kCell, oy + (i / columns) * kCell);
  }
  auto png = image::encode_png(*sheet);
  if (!png)
    return fail(std::move(png).error());
  // The limit applies to the encoded PNG, so it can be checked only after everything is drawn.
  if (png->size() > kMaxSheetBytes)
    return fail("动画素材过大，请缩短动画后重试");
  auto image = prepare_image(std::move(*png));
  if (!image)
    return fail(std::move(image).error());
  described.asset_id = image->asset_id;
  return LaidOutSheet{std::move(described), std::move(*image)};
}

Result<Sheet> store_sheet(Repository& repo, const LaidOutSheet& laid_out) {
  auto imported = import_image(repo, laid_out.image);
  if (!imported)
    return fail(std::move(imported).error());
  // The image is imported first, since registering needs its asset id.
  PL_TRY(appearance::register_icon(repo, imported->asset_id));
  return laid_out.sheet;
}

Result<Sheet> stored_sheet(Repository& repo, std::string_view asset_id) {
  std::string text;
  {
    auto row = repo.db.first_row("SELECT json FROM icon_sheets WHERE asset_id=?1", asset_id);
    // A failed query and a missing row give the same answer, a request to import the material
    // again.
    if (!row || !*row)
      return fail("请重新导入素材");
    text = (**row)->text(0);
  }
  return json::parse_as<Sheet>(text);
}

}  // namespace pellora::storage::icon_library
