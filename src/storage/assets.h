// Image assets: imported once, stored under "assets" by the SHA-256 of their bytes, registered
// in the `assets` table, with a cached thumbnail and display renditions made from them.
// Operations on the open repository run in the store's runner on the pool with the store
// locked; the decoding steps (`prepare_image`, `render_picture`) run before or after it, on
// any thread. The file seam defaults to the confined file access.
//
// Durability: an asset's file is written atomically and the "assets" folder flushed before the
// row that names it is committed, so a committed row never outlives its file after a power cut.
// A failed import leaves no row; an asset file written before a later step failed stays, and a
// later import of the same bytes finds it and compares it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "base/json_record.h"
#include "base/result.h"
#include "storage/assets_files.h"
#include "storage/repository.h"

namespace pellora::storage {

struct ImportedImage {
  std::string asset_id;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("assetId", &ImportedImage::asset_id),
                      json::field("width", &ImportedImage::width),
                      json::field("height", &ImportedImage::height)};
  }
};

// Cache reads above these are treated as missing and rebuilt.
inline constexpr std::uint64_t kThumbnailReadLimit = 4'194'304;
inline constexpr std::uint64_t kRenditionReadLimit = 20'971'520;

// An image validated, decoded and thumbnailed, ready to be stored. Made before the store is
// locked: decoding may take a while, and no save should wait for it.
struct PreparedImage {
  std::string bytes;
  std::string asset_id;
  std::string mime;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string thumbnail;  // PNG
};

// Pure work on any thread; the refusals are the decoder's.
[[nodiscard]] Result<PreparedImage> prepare_image(std::string bytes);

// Stores the prepared asset and its thumbnail and registers the row.
[[nodiscard]] Result<ImportedImage> import_image(Repository& repo, const PreparedImage& image,
                                                 AssetFiles& files = confined_files());
// Both steps at once, for callers that hold the lock anyway (tests, one-off repairs).
[[nodiscard]] Result<ImportedImage> import_image(Repository& repo, std::string_view bytes,
                                                 AssetFiles& files = confined_files());

// Nothing when a daily or archived page holds the image.
[[nodiscard]] Status require_search_asset(Repository& repo, std::string_view id);
// Nothing when an archived or recently deleted page holds the image.
[[nodiscard]] Status require_retained_asset(Repository& repo, std::string_view id);

// The verified image's thumbnail (no `pixel_width`) or the rendition of the tier that serves
// `pixel_width`, as PNG bytes: from the cache, or made, cached and answered on a miss. The
// stored image is verified on every call, cached or not. In two steps, so that the decoding of
// a miss runs after the store's lock is released: the verified bytes (or the cached picture)
// found under the lock, then the picture made and cached from them.
struct PictureSource {
  std::optional<std::string> cached;
  std::string stored;  // the verified image, when nothing is cached
  std::filesystem::path root;
  std::string folder;
  std::string name;
  std::optional<std::uint32_t> tier;  // none for the thumbnail
};
[[nodiscard]] Result<PictureSource> picture_source(Repository& repo, std::string_view id,
                                                   std::optional<std::uint32_t> pixel_width,
                                                   AssetFiles& files = confined_files());
// Runs on any thread, without the store's lock.
[[nodiscard]] Result<std::string> render_picture(PictureSource source,
                                                 AssetFiles& files = confined_files());

}  // namespace pellora::storage
