// The image commands of the web views, as plain functions of the calling window's label and
// their arguments; the command table registers them as asynchronous commands (pool threads).
//
//   storage_import, image_import  "main"; the raw body is the image; the asset id, or the
//                                 imported image's id and size
//   storage_asset                 "main"; the verified image's bytes
//   storage_thumbnail             "main", "search", "settings"; the thumbnail, or with a pixel
//                                 width the rendition of its tier, as PNG bytes
//
// Imports take the image import slot without waiting, then one update-lease permit, then the
// store's lock, and give them back in the reverse order, also on failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "image/import_slot.h"
#include "lease/update_lease.h"
#include "shell/call.h"
#include "shell/commands.h"
#include "storage/assets.h"
#include "storage/store.h"

namespace pellora::storage {

struct AssetCommands {
  Storage& store;
  lease::UpdateLease& lease;
  image::ImportSlot& slot;
};

// `raw_body` is none when the request carried JSON instead of bytes.
[[nodiscard]] Result<std::string> storage_import(AssetCommands& services, std::string_view label,
                                                 std::optional<std::string_view> raw_body);
[[nodiscard]] Result<ImportedImage> image_import(AssetCommands& services, std::string_view label,
                                                 std::optional<std::string_view> raw_body);
[[nodiscard]] Result<shell::Raw> storage_asset(AssetCommands& services, std::string_view label,
                                               std::string_view id);
[[nodiscard]] Result<shell::Raw> storage_thumbnail(AssetCommands& services, std::string_view label,
                                                   std::string_view id,
                                                   std::optional<std::uint32_t> pixel_width);

// Registers the four commands, all asynchronous; `services` must outlive the table. The raw
// body reaches the imports as bytes: the table hands raw-body commands no transport flag.
void add_asset_commands(shell::Commands& commands, AssetCommands& services);

}  // namespace pellora::storage
