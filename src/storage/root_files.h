// Files of the data root that the store itself touches: the root and its "assets" folder, the
// writer lock and the one-line status files under "logs". Status writes are best effort: their
// failure is ignored, as a failure to report must not become a failure of the operation.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"
#include "storage/repository.h"

namespace pellora::storage {

// Creates the data root and its missing parents.
[[nodiscard]] Status ensure_root(const std::filesystem::path& root);
// Creates `root`/`folder` when missing, without following symbolic links below the root.
[[nodiscard]] Status ensure_folder(const std::filesystem::path& root, std::string_view folder);
// Opens (creating) a regular file and takes an exclusive advisory lock without waiting.
[[nodiscard]] Result<WriterLock> writer_lock(const std::filesystem::path& file);
// Replaces "logs/<name>" below the root with `line`.
void write_status(const std::filesystem::path& root, std::string_view name, std::string_view line);

}  // namespace pellora::storage
