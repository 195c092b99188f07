/*
 * Binds the agent socket and later removes its file, but only while the path still leads to the
 * socket that was bound. One mutex covers a whole bind or close, so a final close either comes
 * first and makes the bind fail, or comes after it and finds the file to remove.
 */
#include "protocol/endpoint.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pellora::protocol::transport::unix {
namespace {

constexpr int kBacklog = 16;

}  // namespace

Listener::~Listener() {
  // Null in a moved-from Listener. That matters in bind, where the temporary is destroyed with the
  // mutex still held: calling close there would lock it a second time.
  if (endpoint_)
    endpoint_->close(false);
}

SysResult<Listener> Endpoint::bind(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  if (closed_)
    return sys_error(ENOTCONN);
  if (bound_)
    return sys_error(EEXIST);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The strict limit leaves a terminating zero in the cleared address. An embedded zero would cut
  // the name short and bind another path.
  if (text.empty() || text.size() >= sizeof address.sun_path || text.find('\0') != text.npos)
    return sys_error(EINVAL, "Agent socket path is too long");
  std::memcpy(address.sun_path, text.data(), text.size());
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket)
    return sys_error(errno);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return sys_error(errno);
  // From here on the file is ours only if it is the socket just made.
  auto id = socket_id(path);
  if (!id)
    return std::unexpected(id.error());
  if (::listen(socket.get(), kBacklog) != 0) {
    int error = errno;
    ::unlink(text.c_str());
    return sys_error(error);
  }
  // Set only after listen succeeds, so the earlier returns leave the endpoint idle.
  bound_ = Bound{path, *id};
  return Listener(std::move(socket), shared_from_this());
}

void Endpoint::close(bool final) {
  std::lock_guard lock(mutex_);
  if (bound_) {
    auto id = socket_id(bound_->path);
    if (id && *id == bound_->id)
      ::unlink(bound_->path.c_str());
    bound_.reset();
  }
  if (final)
    closed_ = true;
}

bool Endpoint::listening() const {
  std::lock_guard lock(mutex_);
  return bound_.has_value();
}

bool Endpoint::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace pellora::protocol::transport::unix
