/*
 * Compares the owner of a connected stream or a socket file with the effective user, and sorts
 * connect errors.
 */
#include "protocol/peer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pellora::protocol::transport::unix {

SysResult<void> verify_peer(int stream) {
  struct ucred credentials{};
  socklen_t size = sizeof credentials;
  // The kernel recorded these credentials when the connection was made; the peer does not send
  // them.
  if (::getsockopt(stream, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return sys_error(errno);
  if (credentials.uid != ::geteuid())
    return sys_error(EACCES, "Agent peer belongs to another user");
  return {};
}

SysResult<SocketId> socket_id(const std::filesystem::path& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0)
    return sys_error(errno);
  // A link fails the first test, as lstat describes the link itself.
  if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
    return sys_error(EACCES);
  return SocketId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool missing(const SysError& error) {
  // ECONNREFUSED is what a leftover socket file gives once its listener is gone.
  return error.code == ENOENT || error.code == ECONNREFUSED;
}

}  // namespace pellora::protocol::transport::unix
