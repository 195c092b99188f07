/*
 * Writes a stored image to a file in a cache folder under the repository root and returns the
 * path. Both export functions read the asset by id and share write_exported_image for the file
 * itself. export_image takes the store's lock for each of its two steps, while drag_out_export
 * works on a Repository it is given and takes no lock itself.
 */
#include "storage/agent_assets.h"

#include "image/decode.h"
#include "image/format.h"
#include "storage/pages.h"
#include "storage/root_files.h"

namespace pellora::storage::agent_assets {
namespace {

constexpr std::string_view kFolder = "cache/agent-images-v1";

std::string_view extension(image::Format format) {
  switch (format) {
    case image::Format::png:
      return "png";
    case image::Format::jpeg:
      return "jpg";
    case image::Format::webp:
      return "webp";
    case image::Format::bmp:
      return "bmp";
    default:
      return "";
  }
}

}  // namespace

Result<std::string> write_exported_image(Repository& repo, std::string_view id,
                                         std::string_view bytes) {
  // The format comes from the bytes themselves, and an empty extension means it is not one of the
  // four handled above.
  const std::string_view ext = extension(image::recognise(bytes));
  if (ext.empty())
    return fail("不支持的图片格式");
  auto folder = open_folder(repo.root, kFolder, true);
  if (!folder)
    return fail(folder.error());
  const std::string name = std::string(id) + "." + std::string(ext);
  auto existing = folder->read_regular(name, bytes.size(), true);
  // A failed read, an absent file and different content all count as not the same and lead to a
  // write; an identical file is left untouched.
  const bool same = existing && *existing && **existing == bytes;
  if (!same) {
    if (auto written = folder->write(name, bytes); !written)
      return fail(io_text(written.error()));
  }
  return (repo.root / kFolder / name).string();
}

Result<Exported> export_image(Storage& store, std::string_view id) {
  auto bytes = store.locked<std::string>([&](Repository& repo) { return read_asset(repo, id); });
  if (!bytes)
    return fail(bytes.error());
  // Decoded between the two steps, so that no save waits for it.
  auto decoded = image::decode(*bytes);
  if (!decoded)
    return fail(decoded.error());
  // Writes the bytes read under the first lock, so the file matches the size and dimensions
  // returned below.
  auto path = store.locked<std::string>(
      [&](Repository& repo) { return write_exported_image(repo, id, *bytes); });
  if (!path)
    return fail(path.error());
  return Exported{std::move(*path), decoded->info.mime, bytes->size(), decoded->info.width,
                  decoded->info.height};
}

// Does not decode the image, so only the format check in write_exported_image can refuse its
// content.
Result<std::string> drag_out_export(Repository& repo, std::string_view id) {
  auto bytes = read_asset(repo, id);
  if (!bytes)
    return fail(bytes.error());
  return write_exported_image(repo, id, *bytes);
}

}  // namespace pellora::storage::agent_assets
