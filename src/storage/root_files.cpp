#include "storage/root_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace pellora::storage {

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

WriterLock::~WriterLock() {
  if (fd_ >= 0)
    ::close(fd_);
}

Status ensure_root(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error)
    return fail(error.message());
  if (!std::filesystem::is_directory(root, error))
    return fail(std::strerror(ENOTDIR));
  return {};
}

Status ensure_folder(const std::filesystem::path& root, std::string_view folder) {
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return fail(std::strerror(errno));
  std::filesystem::path relative(folder);
  for (const auto& part : relative) {
    int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(dir, part.c_str(), 0700) != 0 && errno != EEXIST) {
        const int saved = errno;
        ::close(dir);
        return fail(std::strerror(saved));
      }
      next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const int saved = errno;
    ::close(dir);
    if (next < 0)
      return fail(std::strerror(saved));
    dir = next;
  }
  ::close(dir);
  return {};
}

Result<WriterLock> writer_lock(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return fail(std::strerror(errno));
  WriterLock lock(fd);
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    return fail("not a regular file");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    return fail(std::strerror(errno));
  return lock;
}

void write_status(const std::filesystem::path& root, std::string_view name, std::string_view line) {
  if (!ensure_folder(root, "logs"))
    return;
  std::ofstream out(root / "logs" / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace pellora::storage
