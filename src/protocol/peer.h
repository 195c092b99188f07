// Identity checks on agent sockets, used by both sides: every connection is checked against the
// effective user, and the host recognises its own socket file by device and inode.
#pragma once

#include <cstdint>
#include <filesystem>

#include "protocol/sys_error.h"

namespace pellora::protocol::transport::unix {

struct SocketId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const SocketId&) const = default;
};

// Ok when the connected stream's peer runs as the effective user; otherwise EACCES
// "Agent peer belongs to another user".
SysResult<void> verify_peer(int stream);
// The identity of the socket file at `path` (not followed); EACCES when it is no socket of the
// effective user.
SysResult<SocketId> socket_id(const std::filesystem::path& path);
// True for a connect error that means nobody listens there: no file, or nobody accepting.
bool missing(const SysError& error);

}  // namespace pellora::protocol::transport::unix
