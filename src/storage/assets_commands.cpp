/*
 * Carries out the image requests of the windows: each checks the window's label, takes a permit
 * and runs its store work under it. Both import commands share one helper and differ only in what
 * they return. An import decodes before it enters the store, and a thumbnail request decodes after
 * it has left, so neither holds up other store work with decoding.
 */
#include "storage/assets_commands.h"

#include "image/limits.h"
#include "storage/commands.h"
#include "storage/pages.h"

namespace pellora::storage {
namespace {

Result<ImportedImage> import(AssetCommands& services, std::string_view label,
                             std::optional<std::string_view> raw_body) {
  if (label != "main")
    return fail(kMainOnly);
  if (!raw_body)
    return fail("需要二进制图片");
  if (raw_body->size() > image::kMaxInputBytes)
    return fail("每张图片须在 8 MiB 以内");
  // Taken after the cheap checks, so a refused window, a missing body or an oversized one doesn't
  // occupy the slot. It is then held through decoding and storing.
  auto slot = services.slot.try_take();
  if (!slot)
    return fail(std::string(image::kImportBusy));
  auto image = prepare_image(std::string(*raw_body));
  if (!image)
    return fail(std::move(image).error());
  // Asked for only once the image is ready, so a long decode holds no permit. A refusal here
  // discards the prepared image, with nothing written.
  auto permit = services.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  return run(services.store, std::move(*permit),
             [&image](Repository& repo) { return import_image(repo, *image); });
}

}  // namespace

Result<std::string> storage_import(AssetCommands& services, std::string_view label,
                                   std::optional<std::string_view> raw_body) {
  auto imported = import(services, label, raw_body);
  if (!imported)
    return fail(std::move(imported).error());
  return std::move(imported->asset_id);
}

Result<ImportedImage> image_import(AssetCommands& services, std::string_view label,
                                   std::optional<std::string_view> raw_body) {
  return import(services, label, raw_body);
}

// Hands out the original bytes as stored. With only the main window admitted, it needs no check of
// the pages that hold the image.
Result<shell::Raw> storage_asset(AssetCommands& services, std::string_view label,
                                 std::string_view id) {
  if (label != "main")
    return fail(kMainOnly);
  auto permit = services.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  auto bytes = run(services.store, std::move(*permit),
                   [id](Repository& repo) { return read_asset(repo, id); });
  if (!bytes)
    return fail(std::move(bytes).error());
  return shell::Raw{std::move(*bytes)};
}

Result<shell::Raw> storage_thumbnail(AssetCommands& services, std::string_view label,
                                     std::string_view id,
                                     std::optional<std::uint32_t> pixel_width) {
  PL_TRY(require_reader(label));
  auto permit = services.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  const std::string window(label);
  auto source =
      run(services.store, std::move(*permit), [&](Repository& repo) -> Result<PictureSource> {
        // The main window passes both checks untouched and may see any registered image. An image
        // held only by a deleted page is served to settings and refused to search. The checks
        // share one store call with the lookup, so the page can't change state between them.
        if (window == "search")
          PL_TRY(require_search_asset(repo, id));
        if (window == "settings")
          PL_TRY(require_retained_asset(repo, id));
        return picture_source(repo, id, pixel_width);
      });
  if (!source)
    return fail(std::move(source).error());
  // Runs after the store call has returned. On a cache hit this only passes the picture on; on a
  // miss it decodes, scales and writes the cache file.
  auto bytes = render_picture(std::move(*source));
  if (!bytes)
    return fail(std::move(bytes).error());
  return shell::Raw{std::move(*bytes)};
}

void add_asset_commands(shell::Commands& commands, AssetCommands& services) {
  using shell::Caller;
  using shell::Runs;
  commands.add("storage_import", Runs::async, shell::raw_body,
               [&services](const Caller& caller, std::optional<std::string_view> body) {
                 return storage_import(services, caller.label, body);
               });
  commands.add("image_import", Runs::async, shell::raw_body,
               [&services](const Caller& caller, std::optional<std::string_view> body) {
                 return image_import(services, caller.label, body);
               });
  commands.add("storage_asset", Runs::async, {"id"},
               [&services](const Caller& caller, const std::string& id) {
                 return storage_asset(services, caller.label, id);
               });
  // The names stand in the order of the handler's parameters after the caller. Without a pixel
  // width the answer is the plain thumbnail.
  commands.add("storage_thumbnail", Runs::async, {"id", "pixelWidth"},
               [&services](const Caller& caller, const std::string& id,
                           std::optional<std::uint32_t> pixel_width) {
                 return storage_thumbnail(services, caller.label, id, pixel_width);
               });
}

}  // namespace pellora::storage
