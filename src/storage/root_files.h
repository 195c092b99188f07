// Files of the data root that the store itself touches, reached through the platform's confined
// directory access: the root and its folders, the writer lock and the one-line status files
// under "logs". Status writes are best effort: a failure to report must not become a failure
// of the operation.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"
#include "platform/io_error.h"
#include "platform/managed_dir.h"
#include "storage/repository.h"

namespace pellora::storage {

using platform::fs::managed::ManagedDir;

// The display text of a file-system failure.
std::string io_text(const platform::fs::IoError& error);

[[nodiscard]] Status ensure_root(const std::filesystem::path& root);
// Opens `root`/`folder`, creating missing components when `create` is set.
[[nodiscard]] Result<ManagedDir> open_folder(const std::filesystem::path& root,
                                             std::string_view folder, bool create);
[[nodiscard]] Result<WriterLock> writer_lock(const std::filesystem::path& file);
// Replaces "logs/<name>" below the root with `line`.
void write_status(const std::filesystem::path& root, std::string_view name, std::string_view line);

}  // namespace pellora::storage
