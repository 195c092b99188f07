// The icon library commands:
//
//   icon_library_list    "settings"; every entry in creation order
//   icon_library_get     "main", "preview", "settings"; one entry
//   icon_library_save    "settings"; saves the entry as the island icon
//   icon_library_delete  "settings"; deletes it, the island falling back to "note"
//   icon_library_import  "settings"; the raw body is an animation file; the sheet description
//
// Save and delete hold appearance::WRITER from after the label check until their events,
// "icon-library-changed" then "appearance-changed", were sent. Each command takes one
// update-lease permit; the import first tries the image import slot without waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "image/import_slot.h"
#include "shell/commands.h"
#include "storage/commands.h"
#include "storage/icon_library.h"
#include "storage/icon_library_sheet.h"

namespace pellora::storage::icon_library {

[[nodiscard]] Result<std::vector<LibraryEntry>> icon_library_list(Road& road,
                                                                  std::string_view caller);
[[nodiscard]] Result<LibraryEntry> icon_library_get(Road& road, std::string_view caller,
                                                    const std::string& id);
[[nodiscard]] Result<LibraryReceipt> icon_library_save(Road& road, std::string_view caller,
                                                       const LibraryEntry& entry,
                                                       std::uint64_t revision);
[[nodiscard]] Result<LibraryReceipt> icon_library_delete(Road& road, std::string_view caller,
                                                         const std::string& id,
                                                         std::uint64_t revision);
// `raw_body` is none when the request carried JSON instead of bytes.
[[nodiscard]] Result<Sheet> icon_library_import(Road& road, image::ImportSlot& slot,
                                                std::string_view caller,
                                                std::optional<std::string_view> raw_body);

// One line per command; `road` and `slot` must outlive the table.
void register_commands(shell::Commands& commands, Road& road, image::ImportSlot& slot);

}  // namespace pellora::storage::icon_library
