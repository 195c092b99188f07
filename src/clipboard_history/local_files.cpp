#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "clipboard_history/derived.h"

namespace pellora::clipboard_history::derived {

// A path that opens, read-only, as a regular file.
// TODO(platform): use platform::fs::LocalFile::open once it is on main; it also refuses
// network and pseudo file systems.
bool opens_as_regular_file(const std::string& path) {
  if (path.find('\0') != std::string::npos)
    return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return false;
  struct stat info{};
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}

}  // namespace pellora::clipboard_history::derived
