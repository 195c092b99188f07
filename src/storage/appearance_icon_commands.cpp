/*
 * Answers icon uploads and icon reads from the windows and enters both into the command table. The
 * window's label is checked before anything else is touched. An import normalises and decodes the
 * icon before it asks for a permit, so the store is entered only with a finished image. One store
 * call then writes the files, the asset row and the icon registration.
 */
#include "storage/appearance_icon_commands.h"

#include "storage/appearance_commands.h"
#include "storage/appearance_icon.h"

namespace pellora::storage::appearance {

Result<ImportedImage> icon_import(Road& road, image::ImportSlot& slot, std::string_view caller,
                                  std::optional<std::string_view> raw_body) {
  if (caller != "settings")
    return fail(kSettingsOnly);
  if (!raw_body)
    return fail("需要二进制图标");
  if (raw_body->size() > kMaxIconFile)
    return fail(kIconFileSize);
  // Stays taken until the function returns, through decoding and the store's work; a second import
  // meanwhile gets the busy message.
  auto held = slot.try_take();
  if (!held)
    return fail(std::string(image::kImportBusy));
  auto png = normalize_icon(*raw_body);
  if (!png)
    return fail(std::move(png).error());
  // The asset id is the digest of the normalised PNG, not of the uploaded file, so two files that
  // normalise to the same PNG share one asset.
  auto image = prepare_image(std::move(*png));
  if (!image)
    return fail(std::move(image).error());
  auto permit = road.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  return run(road.store, std::move(*permit), [&image](Repository& repo) -> Result<ImportedImage> {
    auto imported = import_image(repo, *image);
    if (!imported)
      return imported;
    // A failure here leaves the lambda in place of the image, so the caller gets no id for an
    // asset that isn't registered as an icon.
    PL_TRY(register_icon(repo, imported->asset_id));
    return imported;
  });
}

Result<shell::Raw> icon_asset(Road& road, std::string_view caller, std::string_view id) {
  if (caller != "main" && caller != "preview" && caller != "settings")
    return fail("不允许读取图标");
  auto permit = road.lease.read();
  if (!permit)
    return fail(std::move(permit).error());
  auto bytes =
      run(road.store, std::move(*permit), [id](Repository& repo) { return read_icon(repo, id); });
  if (!bytes)
    return fail(std::move(bytes).error());
  return shell::Raw{std::move(*bytes)};
}

void register_icon_commands(shell::Commands& commands, Road& road, image::ImportSlot& slot) {
  using shell::Caller;
  using shell::Runs;
  Road* r = &road;
  image::ImportSlot* s = &slot;
  commands.add("icon_import", Runs::async, shell::raw_body,
               [r, s](const Caller& c, std::optional<std::string_view> body) {
                 return icon_import(*r, *s, c.label, body);
               });
  commands.add("icon_asset", Runs::async, {"id"},
               [r](const Caller& c, const std::string& id) { return icon_asset(*r, c.label, id); });
}

}  // namespace pellora::storage::appearance
