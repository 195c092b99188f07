/*
 * Opens the lock file and takes an exclusive lock on it without waiting.
 */
#include "platform/writer_lock.h"

#include "platform/fd_io.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace pellora::platform::fs {

IoResult<UniqueFd> writer_lock(const std::filesystem::path& path) {
  // c_str() would end at an embedded NUL and lock a different, shorter path.
  if (path.native().find('\0') != std::string::npos)
    return os_error(EINVAL);
  auto file = open_regular(AT_FDCWD, path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK);
  if (!file)
    return file;
  while (::flock(file->get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR)
      return os_error(errno);
  }
  return file;
}

}  // namespace pellora::platform::fs
