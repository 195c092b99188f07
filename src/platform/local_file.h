// Files that the user picked outside the data root (open panel, drop, pasteboard, import path).
// Only a regular file on a local volume is accepted; type and volume are judged again on the
// open descriptor, so a file swapped after the path checks is judged by what was opened.
// Refusals are user-facing sentences, returned unchanged by the commands. Blocking: run on the
// worker pool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/unique_fd.h"

namespace pellora::platform::fs {

// The cap that every reader passes; the size refusal names it.
inline constexpr std::uint64_t kUserFileLimit = 8 * 1024 * 1024;

class LocalFile {
 public:
  // Accepts `path` (bytes) or answers one of the refusal sentences.
  [[nodiscard]] static Result<LocalFile> open(std::string_view path);
  // Reads the whole file, at most `limit` bytes; consumes the value, closing the descriptor.
  [[nodiscard]] Result<std::string> read(std::uint64_t limit) &&;

  // The canonical absolute path (links, "." and ".." resolved), not the text given.
  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }

 private:
  LocalFile(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  std::string path_;
  UniqueFd fd_;
};

// A pasteboard file path: non-empty, absolute, without NUL.
bool clipboard_path(std::string_view bytes);
// True when the open file lies on a local volume: not a network or pseudo file system.
bool local_mount(int fd);
// The rule behind local_mount, by the file system's magic number from fstatfs.
bool local_filesystem(long magic);

}  // namespace pellora::platform::fs
