/*
 * Turns an icon file into a PNG and controls which stored assets may be read back as icons. Raster
 * files have their header dimensions checked, are decoded and then scaled; everything else is
 * treated as SVG, checked and then rendered. Reading an icon back depends on its asset id having
 * been registered in icon_assets.
 */
#include "storage/appearance_icon.h"

#include <algorithm>
#include <cmath>

#include "image/animation.h"
#include "image/decode.h"
#include "image/decoder.h"
#include "image/png_encode.h"
#include "image/resize.h"
#include "image/svg.h"
#include "storage/document.h"
#include "storage/pages.h"

namespace pellora::storage::appearance {
namespace {

constexpr std::uint32_t kMaxRasterSide = 4096;
constexpr std::uint64_t kMaxRasterPixels = 4'000'000;
constexpr std::size_t kMaxIconAsset = 4'194'304;

Result<std::string> normalize_raster(image::Format format, std::string_view bytes) {
  // Formats that note images may not be have no header reader here; the validation below
  // refuses them with its own sentence.
  if (image::importable(format)) {
    // The dimensions are checked before the full decode, so a small file that declares a huge
    // picture is refused early.
    const auto header = raster_header(format, bytes);
    if (!header)
      return fail("图标尺寸无法读取");
    // Both limits are needed: 4096 by 4096 passes the side limit but has 16,777,216 pixels and is
    // refused, while 2000 by 2000 is exactly 4,000,000 and passes.
    if (header->width > kMaxRasterSide || header->height > kMaxRasterSide ||
        std::uint64_t{header->width} * header->height > kMaxRasterPixels)
      return fail("图标须在 400 万像素、单边 4096 像素以内");
  }
  auto decoded = image::decode(bytes);
  if (!decoded)
    return fail(std::move(decoded).error());
  auto scaled = image::fit_within(decoded->raster, kIconSide);
  if (!scaled)
    return fail("图标渲染内存不足");
  return image::encode_png(*scaled);
}

}  // namespace

Result<std::string> normalize_icon(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxIconFile)
    return fail(kIconFileSize);
  const auto format = image::recognise(bytes);
  // Unrecognised bytes take the SVG path as well, so what they get is the SVG check's error.
  if (format != image::Format::unknown && format != image::Format::svg)
    return normalize_raster(format, bytes);
  PL_TRY(image::svg::check(bytes));
  auto canvas = image::svg::render(bytes, kIconSide);
  if (!canvas)
    return fail(std::move(canvas).error());
  return image::encode_png(*canvas);
}

// Empty both for a format other than these four and when the decoder can't be opened; the caller
// reports the two alike.
std::optional<image::Header> raster_header(image::Format format, std::string_view bytes) {
  std::unique_ptr<image::Decoder> decoder;
  if (format == image::Format::png)
    decoder = image::open_png(bytes);
  else if (format == image::Format::jpeg)
    decoder = image::open_jpeg(bytes);
  else if (format == image::Format::webp)
    decoder = image::open_webp(bytes);
  else if (format == image::Format::bmp)
    decoder = image::open_bmp(bytes);
  if (!decoder)
    return std::nullopt;
  return decoder->header();
}

Result<std::string> read_icon(Repository& repo, std::string_view id) {
  if (!is_content_id(id))
    return fail("无效图标标识");
  // EXISTS yields a row either way, so an unregistered asset shows up as 0 rather than as a
  // missing row.
  auto row = repo.db.first_row("SELECT EXISTS(SELECT 1 FROM icon_assets WHERE asset_id=?1)", id);
  if (!row)
    return fail(std::move(row).error());
  if (!*row || (**row)->integer(0) == 0)
    return fail("图标不是已导入的私有素材");
  // Releases the query's row before `read_asset` uses the same repository.
  row->reset();
  auto bytes = read_asset(repo, id);
  if (!bytes)
    return bytes;
  // This limit applies to the stored bytes and is separate from `kMaxIconFile`, which bounds the
  // file being imported.
  if (bytes->size() > kMaxIconAsset)
    return fail("图标资产超限");
  return bytes;
}

// Until this has run for an asset, `read_icon` refuses its id. OR IGNORE turns a uniqueness
// conflict into no change instead of an error.
Status register_icon(Repository& repo, std::string_view asset_id) {
  return repo.db.run_each({"INSERT OR IGNORE INTO icon_assets(asset_id) VALUES(?1)"}, asset_id);
}

}  // namespace pellora::storage::appearance
