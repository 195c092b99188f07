/*
 * Stores images under the digest of their bytes and serves scaled pictures of them from a cache.
 * Importing has two steps: prepare_image decodes and hashes without the repository, then
 * import_image writes the asset, the thumbnail and the row. Serving is split the other way round:
 * picture_source verifies the original and looks in the cache, and render_picture decodes and
 * fills the cache on a miss. Asset files are never overwritten when their bytes differ, while
 * cache files can be made again from the asset.
 */
#include "storage/assets.h"

#include "base/sha256.h"
#include "image/decode.h"
#include "storage/assets_renditions.h"
#include "storage/pages.h"

namespace pellora::storage {
namespace {

constexpr std::string_view kAssetsFolder = "assets";
constexpr std::string_view kThumbnailsFolder = "cache/thumbnails";

// Writes the asset file unless an equal one is there; an unequal one refuses the import.
Status store_asset(AssetFolder& assets, const std::string& id, std::string_view bytes) {
  auto regular = assets.is_regular(id);
  if (!regular)
    return fail(regular.error());
  if (!*regular)
    return assets.write(id, bytes);
  // The limit is the size of the new image, so a larger file under this id reads as none and is
  // refused like one with other bytes.
  auto existing = assets.read(id, bytes.size());
  if (!existing)
    return fail(existing.error());
  if (!*existing || **existing != bytes)
    return fail("图片资产校验失败");
  return {};
}

// A cached file is kept as it is; only a missing one (or another kind of entry) is written.
Status keep_or_write(AssetFolder& folder, const std::string& name, std::string_view bytes) {
  auto regular = folder.is_regular(name);
  if (!regular)
    return fail(regular.error());
  if (*regular)
    return {};
  return folder.write(name, bytes);
}

// Importing the same image again succeeds and leaves the existing row as it is, with the values of
// its other columns.
Status register_row(Repository& repo, const std::string& id, std::string_view mime,
                    std::size_t size) {
  auto insert = repo.db.cached(
      "INSERT INTO assets(asset_id, mime, bytes) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(asset_id) DO NOTHING");
  if (!insert)
    return fail(insert.error());
  (*insert)->bind(1, id).bind(2, mime).bind(3, static_cast<std::int64_t>(size));
  return (*insert)->run();
}

// `sql` takes the id as ?1 and yields a row when the image is allowed. No row gives `refusal`; a
// database error keeps its own text.
Status require_state(Repository& repo, std::string_view id, const char* sql, const char* refusal) {
  auto select = repo.db.first_row(sql, id);
  if (!select)
    return fail(select.error());
  if (!*select)
    return fail(refusal);
  return {};
}

}  // namespace

// Bytes that can't be decoded or thumbnailed fail here, before any file or row exists for them.
Result<PreparedImage> prepare_image(std::string bytes) {
  auto decoded = image::decode(bytes);
  if (!decoded)
    return fail(std::move(decoded).error());
  auto small = thumbnail(*decoded);
  if (!small)
    return fail(std::move(small).error());
  PreparedImage prepared;
  prepared.asset_id = sha256_hex(bytes);
  prepared.mime = decoded->info.mime;
  prepared.width = decoded->info.width;
  prepared.height = decoded->info.height;
  prepared.thumbnail = std::move(*small);
  // Moved last, because the hash above still reads the bytes.
  prepared.bytes = std::move(bytes);
  return prepared;
}

Result<ImportedImage> import_image(Repository& repo, const PreparedImage& image,
                                   AssetFiles& files) {
  const std::string& id = image.asset_id;
  // The assets folder must exist already, whereas the cache folder below is made on demand, so a
  // deleted cache doesn't stop an import.
  auto assets = files.open(repo.root, kAssetsFolder, false);
  if (!assets)
    return fail(assets.error());
  PL_TRY(store_asset(**assets, id, image.bytes));
  auto thumbnails = files.open(repo.root, kThumbnailsFolder, true);
  if (!thumbnails)
    return fail(thumbnails.error());
  // Only the assets folder is flushed afterwards: a thumbnail lost in a power cut is made again by
  // render_picture.
  PL_TRY(keep_or_write(**thumbnails, id + ".png", image.thumbnail));
  // Also when the file was already there: an earlier import may have failed before its flush.
  PL_TRY((*assets)->flush());
  PL_TRY(register_row(repo, id, image.mime, image.bytes.size()));
  return ImportedImage{id, image.width, image.height};
}

Result<ImportedImage> import_image(Repository& repo, std::string_view bytes, AssetFiles& files) {
  auto prepared = prepare_image(std::string(bytes));
  if (!prepared)
    return fail(std::move(prepared).error());
  return import_image(repo, *prepared, files);
}

// Looks at the pages that hold the image, not at the image itself. One shared by a deleted and a
// daily page passes; one held only by deleted pages doesn't.
Status require_search_asset(Repository& repo, std::string_view id) {
  return require_state(repo, id,
                       "SELECT 1 FROM page_asset_refs r JOIN pages p ON p.page_id = r.page_id "
                       "WHERE r.asset_id = ?1 AND p.state IN ('daily', 'archived') LIMIT 1",
                       "此图片不在可搜索便笺中");
}

Status require_retained_asset(Repository& repo, std::string_view id) {
  return require_state(repo, id,
                       "SELECT 1 FROM page_asset_refs r JOIN pages p ON p.page_id = r.page_id "
                       "WHERE r.asset_id = ?1 AND p.state IN ('archived', 'deleted') LIMIT 1",
                       "此图片不在归档或最近删除中");
}

Result<PictureSource> picture_source(Repository& repo, std::string_view id,
                                     std::optional<std::uint32_t> pixel_width, AssetFiles& files) {
  // Comes before the cache lookup, so a cached picture isn't served once its original is
  // unregistered or damaged.
  auto stored = read_asset(repo, id);
  if (!stored)
    return fail(std::move(stored).error());
  PictureSource source;
  source.root = repo.root;
  source.tier = pixel_width ? std::optional(rendition_tier(*pixel_width)) : std::nullopt;
  source.folder = source.tier ? rendition_folder(*source.tier) : std::string(kThumbnailsFolder);
  source.name = std::string(id) + ".png";
  const std::uint64_t limit = source.tier ? kRenditionReadLimit : kThumbnailReadLimit;
  auto folder = files.open(repo.root, source.folder, true);
  if (!folder)
    return fail(folder.error());
  auto cached = (*folder)->read(source.name, limit);
  if (!cached)
    return fail(cached.error());
  // Just one of the two is filled, and render_picture decides by `cached`; on a hit the original
  // is dropped here.
  if (*cached)
    source.cached = std::move(**cached);
  else
    source.stored = std::move(*stored);
  return source;
}

// Needs no repository, since the root, folder and file name travel in `source`. It takes `source`
// by value and moves the cached picture out of it.
Result<std::string> render_picture(PictureSource source, AssetFiles& files) {
  if (source.cached)
    return std::move(*source.cached);
  auto decoded = image::decode(source.stored);
  if (!decoded)
    return fail(std::move(decoded).error());
  // The tier is the one picture_source used for the folder, so the file written below is where the
  // next request for that size looks.
  auto made = source.tier ? rendition(*decoded, *source.tier) : thumbnail(*decoded);
  if (!made)
    return fail(std::move(made).error());
  // A cache file: made again from the same verified bytes by whoever misses it, and replaced
  // whole, so writing it beside other requests needs no lock.
  auto folder = files.open(source.root, source.folder, true);
  if (!folder)
    return fail(folder.error());
  // A failed cache write fails the call, even though the picture has been made.
  PL_TRY((*folder)->write(source.name, *made));
  return std::move(*made);
}

}  // namespace pellora::storage
