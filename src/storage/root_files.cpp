/*
 * Wraps the platform's file access so that the store gets its own Result and Status with display
 * text instead of an IoError. Failures are passed up at once, except in write_status, which drops
 * them.
 */
#include "storage/root_files.h"

#include "platform/status_file.h"
#include "platform/writer_lock.h"

namespace pellora::storage {

std::string io_text(const platform::fs::IoError& error) {
  return error.message();
}

Status ensure_root(const std::filesystem::path& root) {
  if (auto made = ManagedDir::ensure_root(root); !made)
    return fail(io_text(made.error()));
  return {};
}

Result<ManagedDir> open_folder(const std::filesystem::path& root, std::string_view folder,
                               bool create) {
  auto dir = ManagedDir::open(root, std::filesystem::path(folder), create);
  if (!dir)
    return fail(io_text(dir.error()));
  return std::move(*dir);
}

// The returned handle is the lock itself and must be kept for as long as the database is in use;
// Repository holds it for that reason.
Result<WriterLock> writer_lock(const std::filesystem::path& file) {
  auto lock = platform::fs::writer_lock(file);
  if (!lock)
    return fail(io_text(lock.error()));
  return std::move(*lock);
}

void write_status(const std::filesystem::path& root, std::string_view name, std::string_view line) {
  (void)platform::fs::write_status(root, name, line);
}

}  // namespace pellora::storage
