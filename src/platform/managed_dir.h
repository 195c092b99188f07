// Confined access to the application's data. A ManagedDir owns one open directory below the
// data base, reached by opening every component from the data base down without following a
// symbolic link; every entry operation is then relative to that descriptor, so a link planted
// anywhere below the data base never redirects a read or a write, and moving the directory's
// path afterwards does not change which directory the handle acts on.
//
// Operations block on the file system: run them on the worker pool or during start-up. They
// hold no shared state; threads may share a handle. Every failure is returned as an IoError,
// nothing is logged or retried, and no descriptor is left open on any path.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/unique_fd.h"
#include "platform/io_error.h"

namespace pellora::platform::fs::managed {

// A stream of entry names, in the system's order, "." and ".." included. Undecodable bytes
// become U+FFFD. A read error is yielded once and ends the stream.
class Listing {
 public:
  explicit Listing(DIR* dir) : dir_(dir) {}
  Listing(Listing&& other) noexcept;
  Listing& operator=(Listing&&) = delete;
  ~Listing();

  // The next name, an error, or none at the end.
  std::optional<IoResult<std::string>> next();

 private:
  DIR* dir_;
};

class ManagedDir {
 public:
  ManagedDir(ManagedDir&&) noexcept = default;
  ManagedDir& operator=(ManagedDir&&) noexcept = default;

  // Creates `root`: the data base and its ancestors as usual, every directory below the data
  // base with mode 0700 and without following links.
  static IoResult<void> ensure_root(const std::filesystem::path& root);
  // Opens root/sub, walking from the data base when root lies below it. With `create`, missing
  // directories are made with mode 0700; existing ones keep their modes.
  static IoResult<ManagedDir> open(const std::filesystem::path& root,
                                   const std::filesystem::path& sub, bool create);
  // The walk: `start` itself must be a directory, not a link; each component of `relative`
  // must be a plain name (no root, "..", or leading ".": invalid input).
  static IoResult<ManagedDir> open_below(const std::filesystem::path& start,
                                         const std::filesystem::path& relative, bool create);

  // A directory entry of this one, opened without following; with `create` made with `mode`
  // (before the umask) when missing.
  IoResult<ManagedDir> subdir(std::string_view name, bool create, mode_t mode = 0700) const;

  // The bytes of a regular file of at most `limit` bytes. None (absent) when nothing acceptable
  // is there: missing, a link, not a regular file, too large, or with `single_link` a file
  // with other hard links.
  IoResult<std::optional<std::string>> read_regular(std::string_view name, std::uint64_t limit,
                                                    bool single_link) const;
  // Replaces `name` atomically (temporary "<64 hex>.tmp", flush, rename). A link at `name` is
  // replaced itself. Readers see the old or the new content, never a part.
  IoResult<void> write(std::string_view name, std::string_view bytes) const;
  // Removes a file or link (not a directory); a missing name is success.
  IoResult<void> remove(std::string_view name) const;
  // True when `name` is a regular file modified before `bound_ms` (ms since the epoch).
  // Links and directories are never older; a missing name is an ENOENT error.
  IoResult<bool> older_than(std::string_view name, std::int64_t bound_ms) const;
  // Lists the directory through a second descriptor, leaving this handle untouched.
  IoResult<Listing> names() const;

  int fd() const { return fd_.get(); }

 private:
  explicit ManagedDir(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

// Milliseconds of a file time, saturated at the ends of the signed 64-bit range.
std::int64_t time_ms(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace pellora::platform::fs::managed
