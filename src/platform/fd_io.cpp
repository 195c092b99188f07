/*
 * Opens regular files and moves whole byte strings through descriptors, reporting failures as
 * IoError values built from errno. The transfer loops carry on across partial reads and writes, so
 * a caller gets either the complete result or one error. Nothing is kept between calls except the
 * offset inside the descriptor itself.
 */
#include "platform/fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace pellora::platform::fs {

std::string IoError::message() const {
  std::string text = invalid_input ? std::string("invalid input")
                                   : std::error_code(code, std::generic_category()).message() +
                                         " (os error " + std::to_string(code) + ")";
  return detail.empty() ? text : detail + ": " + text;
}

IoResult<UniqueFd> open_regular(int dir, const char* name, int flags, int mode) {
  UniqueFd file(::openat(dir, name, flags | O_CLOEXEC, mode));
  if (!file)
    return os_error(errno);
  struct stat st{};
  if (::fstat(file.get(), &st) != 0)
    return os_error(errno);
  if (!S_ISREG(st.st_mode))
    return invalid_input();
  return file;
}

IoResult<std::optional<std::string>> read_capped(int fd, std::uint64_t expected,
                                                 std::uint64_t limit) {
  std::string out;
  // One byte past the limit tells a file of exactly `limit` bytes from a longer one: with limit 10
  // the loop stops at 11. UINT64_MAX is left alone, as adding 1 would wrap to 0 and read nothing.
  const std::uint64_t cap = limit == UINT64_MAX ? limit : limit + 1;
  // `expected` is a hint; the cap keeps an overstated size from reserving more than could be read.
  out.reserve(static_cast<std::size_t>(std::min(expected, cap)));
  char buffer[64 * 1024];
  while (out.size() < cap) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, cap - out.size()));
    ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return os_error(errno);
    }
    if (n == 0)
      break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  if (out.size() > limit)
    return std::optional<std::string>();
  return std::optional<std::string>(std::move(out));
}

IoResult<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return os_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

IoResult<void> flush_to_disk(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR)
      return os_error(errno);
  }
  return {};
}

}  // namespace pellora::platform::fs
