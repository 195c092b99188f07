// The private icon commands:
//
//   icon_import  "settings"; the raw body is the icon file; the stored PNG's id and size
//   icon_asset   "main", "preview", "settings"; the private icon's bytes
//
// The import tries the image import slot without waiting, then takes one update-lease permit
// and the store's lock, and gives them back in the reverse order, also on failure.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "image/import_slot.h"
#include "shell/call.h"
#include "shell/commands.h"
#include "storage/assets.h"
#include "storage/commands.h"

namespace pellora::storage::appearance {

// `raw_body` is none when the request carried JSON instead of bytes.
[[nodiscard]] Result<ImportedImage> icon_import(Road& road, image::ImportSlot& slot,
                                                std::string_view caller,
                                                std::optional<std::string_view> raw_body);
[[nodiscard]] Result<shell::Raw> icon_asset(Road& road, std::string_view caller,
                                            std::string_view id);

// One line per command; `road` and `slot` must outlive the table.
void register_icon_commands(shell::Commands& commands, Road& road, image::ImportSlot& slot);

}  // namespace pellora::storage::appearance
