// The status item of the system entry over the desktop's: id "pellora-system", the
// application's window icon, tooltip "Pellora" and the four menu entries. Main thread.
#pragma once

#include <filesystem>
#include <string>

#include "system_entry/service.h"

namespace pellora::system_entry {

// `icon_png` is the default window icon, written to "cache/tray" below `data_root` through the
// confined file access, so a link planted there is replaced, never followed. An empty icon
// fails with the missing "tray icon".
MakeTray desktop_tray(std::string icon_png, std::filesystem::path data_root);

// Opens the status item's library ahead of the tray; any thread.
void prepare_tray();

}  // namespace pellora::system_entry
