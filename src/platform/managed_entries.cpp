// Entry operations of a ManagedDir, each relative to its open descriptor.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>

#include "base/ids.h"
#include "base/sha256.h"
#include "base/utf8.h"
#include "platform/fd_io.h"
#include "platform/managed_dir.h"

namespace pellora::platform::fs::managed {
namespace {

// An entry name is one path component.
IoResult<void> check_name(std::string_view name) {
  // Checked before anything else because the callers pass the name on through c_str(), which ends
  // at the first NUL: "a\0b" would otherwise act on the entry "a".
  if (name.find('\0') != std::string_view::npos)
    return os_error(EINVAL);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    return invalid_input();
  return {};
}

// Hashing the id gives a name of fixed length without slashes, whatever form the id itself has.
std::string temporary_name() {
  return sha256_hex(new_id()) + ".tmp";
}

}  // namespace

std::int64_t time_ms(std::int64_t seconds, std::int64_t nanoseconds) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // Seconds are bounded before multiplying, since signed overflow is undefined. At exactly kMax /
  // 1000 the product ends in 775000 and the limit in 775807, so 900 extra milliseconds still
  // saturate in the later check.
  if (seconds > kMax / 1000)
    return kMax;
  if (seconds < kMin / 1000)
    return kMin;
  std::int64_t ms = seconds * 1000;
  std::int64_t extra = nanoseconds / 1'000'000;
  if (extra > 0 && ms > kMax - extra)
    return kMax;
  return ms + extra;
}

IoResult<std::optional<std::string>> ManagedDir::read_regular(std::string_view name,
                                                              std::uint64_t limit,
                                                              bool single_link) const {
  PL_IO_TRY(check_name(name));
  std::string entry(name);
  // O_NONBLOCK keeps the open from waiting for a writer when the entry is a FIFO; the type check
  // below then turns it away.
  UniqueFd file(::openat(fd_.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    // With O_NOFOLLOW a link as the last component fails with ELOOP, which counts as absent just
    // like a missing name.
    if (errno == ENOENT || errno == ELOOP)
      return std::optional<std::string>();
    return os_error(errno);
  }
  // The checks look at the opened descriptor, not the name, so they describe the very file that is
  // read even if the entry is swapped meanwhile.
  struct stat st{};
  if (::fstat(file.get(), &st) != 0)
    return os_error(errno);
  if (!S_ISREG(st.st_mode) || (single_link && st.st_nlink != 1) ||
      static_cast<std::uint64_t>(st.st_size) > limit)
    return std::optional<std::string>();
  return read_capped(file.get(), static_cast<std::uint64_t>(st.st_size), limit);
}

IoResult<void> ManagedDir::write(std::string_view name, std::string_view bytes) const {
  PL_IO_TRY(check_name(name));
  std::string target(name);
  std::string temp = temporary_name();
  UniqueFd file(::openat(fd_.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!file)
    return os_error(errno);
  auto written = write_all(file.get(), bytes);
  // The flush comes before the rename, so the final name is not given to content that has yet to
  // reach the disk.
  if (written)
    written = flush_to_disk(file.get());
  file.reset();
  if (written && ::renameat(fd_.get(), temp.c_str(), fd_.get(), target.c_str()) != 0)
    written = os_error(errno);
  // Reached after a failed write, flush or rename alike; the rename's errno is already stored, so
  // unlinkat cannot overwrite it.
  if (!written)
    ::unlinkat(fd_.get(), temp.c_str(), 0);
  return written;
}

IoResult<void> ManagedDir::remove(std::string_view name) const {
  PL_IO_TRY(check_name(name));
  std::string entry(name);
  if (::unlinkat(fd_.get(), entry.c_str(), 0) != 0 && errno != ENOENT)
    return os_error(errno);
  return {};
}

IoResult<bool> ManagedDir::older_than(std::string_view name, std::int64_t bound_ms) const {
  PL_IO_TRY(check_name(name));
  std::string entry(name);
  struct stat st{};
  if (::fstatat(fd_.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return os_error(errno);
  if (!S_ISREG(st.st_mode))
    return false;
  return time_ms(st.st_mtim.tv_sec, st.st_mtim.tv_nsec) < bound_ms;
}

IoResult<Listing> ManagedDir::names() const {
  int fd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // When "." can no longer be looked up, a duplicate of the held descriptor still gives fdopendir
  // one of its own to take over.
  if (fd < 0 && errno == ENOENT)
    fd = ::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return os_error(errno);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    int error = errno;
    ::close(fd);
    return os_error(error);
  }
  return Listing(dir);
}

Listing::Listing(Listing&& other) noexcept : dir_(std::exchange(other.dir_, nullptr)) {}

Listing::~Listing() {
  if (dir_ != nullptr)
    ::closedir(dir_);
}

std::optional<IoResult<std::string>> Listing::next() {
  if (dir_ == nullptr)
    return std::nullopt;
  // A null from readdir means either the end or an error, and only an errno cleared beforehand
  // tells them apart.
  errno = 0;
  const dirent* entry = ::readdir(dir_);
  if (entry != nullptr)
    return IoResult<std::string>(utf8::lossy(entry->d_name));
  int error = errno;
  ::closedir(std::exchange(dir_, nullptr));
  if (error != 0)
    return IoResult<std::string>(os_error(error));
  return std::nullopt;
}

}  // namespace pellora::platform::fs::managed
