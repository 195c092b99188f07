// The check of a dropped image that the island shows from memory without storing it: the
// body of the command `validate_drop_image` (window "main", raw body, asynchronous). It holds
// the image import slot, never waiting for it, across the decode, and touches no stored data,
// so it takes no update lease. Runs on a pool thread; nothing remains after it.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "image/decode.h"
#include "image/import_slot.h"
#include "shell/commands.h"

namespace pellora::files {

// `enabled` is true in normal mode and in lab runs started with "--poc-04". `raw_body` is none
// when the request carried JSON instead of bytes. Answers the size after orientation and the
// media type, or the refusal or decode message unchanged.
[[nodiscard]] Result<image::ImageInfo> validate_drop_image(std::string_view label,
                                                           std::optional<std::string_view> raw_body,
                                                           image::ImportSlot& slot, bool enabled);

// Registers the command (asynchronous); `slot` must outlive the table.
void add_validate_drop_image(shell::Commands& commands, image::ImportSlot& slot, bool enabled);

}  // namespace pellora::files
