/*
 * Reaches the socket of a running host and, on request, starts a host process, reporting failures
 * as errno values. A connection passes through a non-blocking connect, a wait bounded by the
 * deadline if it is still in progress, and the peer check before its descriptor is handed out. A
 * start forks, prepares the child's session and descriptors, and learns through a close-on-exec
 * pipe whether the exec worked.
 */
#include "protocol/client.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "protocol/lock_file.h"
#include "protocol/peer.h"

namespace pellora::protocol::transport {
namespace unix {
namespace {

// A failed connect also makes poll return, so SO_ERROR tells success from failure. An interrupted
// or empty poll goes round again with the time left worked out afresh.
SysResult<void> await_connected(int fd, Deadline deadline) {
  for (;;) {
    // Rounded up, so 0.3 ms left polls for 1 ms instead of spinning with a zero timeout.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return sys_error(ETIMEDOUT);
    pollfd p{fd, POLLOUT, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
    if (n < 0 && errno != EINTR)
      return sys_error(errno);
    if (n > 0) {
      int error = 0;
      socklen_t size = sizeof error;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return sys_error(errno);
      if (error != 0)
        return sys_error(error);
      return {};
    }
  }
}

// Descriptor numbers of 3 and above open in this process, read before forking.
std::vector<int> open_descriptors() {
  std::vector<int> fds;
  DIR* dir = ::opendir("/dev/fd");
  if (!dir)
    return fds;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    long n = std::strtol(entry->d_name, &end, 10);
    // Rejects "." and "..", which do not parse to their end. The directory stream's own descriptor
    // is listed too, though it is closed before the list is used.
    if (*entry->d_name != '\0' && *end == '\0' && n >= 3)
      fds.push_back(static_cast<int>(n));
  }
  ::closedir(dir);
  return fds;
}

// Runs between fork and exec, so it keeps to write and _exit: exit would run handlers copied from
// the parent.
[[noreturn]] void child_fails(int report, int error) {
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

SysResult<UniqueFd> connect(const std::filesystem::path& path, Deadline deadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path)
    return sys_error(ENAMETOOLONG);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd)
    return sys_error(errno);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS)
      return sys_error(errno);
    if (auto r = await_connected(fd.get(), deadline); !r)
      return std::unexpected(r.error());
  }
  if (auto r = verify_peer(fd.get()); !r)
    return std::unexpected(r.error());
  return fd;
}

bool busy(const SysError& error) {
  return error.code == EAGAIN || error.code == EWOULDBLOCK;
}

SysResult<pid_t> launch_host(const std::filesystem::path& executable) {
  std::vector<int> inherited = open_descriptors();
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return sys_error(errno);
  std::string program = executable.native();
  pid_t pid = ::fork();
  if (pid < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return sys_error(error);
  }
  if (pid == 0) {
    if (::setsid() < 0)
      child_fails(report[1], errno);
    for (int fd : inherited) {
      // The pipe may have been given the number the directory stream had. It is already
      // close-on-exec and must stay open to carry an errno.
      if (fd == report[1])
        continue;
      int flags = ::fcntl(fd, F_GETFD);
      // EBADF is accepted because a listed number may be closed by now.
      if (flags < 0 ? errno != EBADF : ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0)
        child_fails(report[1], errno);
    }
    int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
      child_fails(report[1], errno);
    // dup2 clears close-on-exec on the copies, so they survive the exec.
    for (int target = 0; target < 3; ++target)
      if (::dup2(null, target) < 0)
        child_fails(report[1], errno);
    char* argv[] = {program.data(), const_cast<char*>("--agent-start"), nullptr};
    ::execv(program.c_str(), argv);
    child_fails(report[1], errno);
  }
  ::close(report[1]);
  // A successful exec closes the child's write end and the read returns 0 bytes; a failure
  // delivers one errno. The parent's write end must already be closed, or the end would not be
  // seen.
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    int status = 0;
    (void)::waitpid(pid, &status, 0);  // it has already failed its exec and exits at once
    return sys_error(error);
  }
  return pid;
}

}  // namespace unix

SysResult<UniqueFd> lock_host(const std::filesystem::path& data_dir) {
  return unix::lock(data_dir, unix::kHostLockName);
}

}  // namespace pellora::protocol::transport
