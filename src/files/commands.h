// The file commands: files_paste, files_choose, files_action, files_info and image_drag. Each
// checks the calling window first; all run on pool threads and reach the desktop by posting to
// the main thread. The receiving commands wait for the image import slot once their paths are
// settled and hold it until their answer is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "files/native_files.h"
#include "files/receive.h"
#include "image/import_slot.h"
#include "shell/commands.h"

namespace pellora::files {

struct FileCommands {
  Road road;
  NativeFiles native;
  image::ImportSlot& slot;
};

// Each answers the received input, or none (null) when nothing was received.
[[nodiscard]] Result<std::optional<Input>> files_paste(FileCommands& services,
                                                       std::string_view label,
                                                       const std::optional<std::string>& ticket);
[[nodiscard]] Result<std::optional<Input>> files_choose(FileCommands& services,
                                                        std::string_view label,
                                                        bool reference_only);
// The notice: empty when every file was there, else how many were skipped.
[[nodiscard]] Result<std::string> files_action(FileCommands& services, std::string_view label,
                                               const std::vector<std::string>& ids,
                                               const std::string& action);
[[nodiscard]] Result<std::vector<storage::files::FileRef>> files_info(
    FileCommands& services, std::string_view label, const std::vector<std::string>& ids);
[[nodiscard]] Status image_drag(FileCommands& services, std::string_view label,
                                const std::string& id);

// `services` must outlive the table.
void add_file_commands(shell::Commands& commands, FileCommands& services);

}  // namespace pellora::files
