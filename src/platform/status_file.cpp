/*
 * Opens the logs folder beneath the data root and writes a named text into it, handing back the
 * error of the step that failed.
 */
#include "platform/status_file.h"

namespace pellora::platform::fs {

IoResult<managed::ManagedDir> open_logs(const std::filesystem::path& data_root, bool create) {
  auto root = managed::ManagedDir::open(data_root, "", false);
  if (!root)
    return std::unexpected(root.error());
  return root->subdir("logs", create, 0777);
}

IoResult<void> write_status(const std::filesystem::path& data_root, std::string_view name,
                            std::string_view text) {
  // Asks for creation, so a missing folder does not fail the write.
  auto logs = open_logs(data_root, true);
  if (!logs)
    return std::unexpected(logs.error());
  return logs->write(name, text);
}

}  // namespace pellora::platform::fs
