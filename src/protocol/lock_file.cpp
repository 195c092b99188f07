/*
 * Takes an exclusive advisory lock on a named file in a private directory, making the directory
 * first and handing back the open descriptor that carries the lock.
 */
#include "protocol/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pellora::protocol::transport::unix {

SysResult<void> make_private_dirs(const std::filesystem::path& dir) {
  std::filesystem::path path;
  for (const auto& part : dir) {
    path /= part;
    // EEXIST also covers a level that another process made a moment earlier; the check after the
    // loop catches a path that ends in something other than a directory.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
      return sys_error(errno);
  }
  struct stat st{};
  if (::stat(dir.c_str(), &st) != 0)
    return sys_error(errno);
  if (!S_ISDIR(st.st_mode))
    return sys_error(ENOTDIR);
  return {};
}

SysResult<UniqueFd> lock(const std::filesystem::path& dir, std::string_view name) {
  if (auto made = make_private_dirs(dir); !made)
    return std::unexpected(made.error());
  auto path = dir / name;
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!file)
    return sys_error(errno);
  struct stat st{};
  if (::fstat(file.get(), &st) != 0)
    return sys_error(errno);
  // Tested on the open descriptor, so the entry checked is the very one that gets locked, even if
  // the name is replaced meanwhile.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    return sys_error(EACCES);
  // Only a signal leads to another try; a lock held elsewhere returns at once.
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR)
      return sys_error(errno);
  }
  return file;
}

}  // namespace pellora::protocol::transport::unix
