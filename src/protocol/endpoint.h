// The agent socket file that this process bound, so that it removes only that file. An Endpoint
// is shared (the host lease, the listener, the exit path) and guarded by one mutex, so a bind on
// a worker, a dropped listener and the final close on the main thread may race safely.
// States: Idle -> Listening (bind) -> Idle (listener dropped); any -> Closed (final close).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "base/unique_fd.h"
#include "protocol/peer.h"
#include "protocol/sys_error.h"

namespace pellora::protocol::transport::unix {

class Endpoint;

// A listening Unix stream socket (close-on-exec) bound through an Endpoint. Dropping it removes
// its socket file, if still ours, and returns the endpoint to Idle.
class Listener {
 public:
  Listener(UniqueFd socket, std::shared_ptr<Endpoint> endpoint)
      : socket_(std::move(socket)), endpoint_(std::move(endpoint)) {}
  Listener(Listener&&) noexcept = default;
  Listener& operator=(Listener&&) = delete;
  ~Listener();

  int fd() const { return socket_.get(); }

 private:
  UniqueFd socket_;
  std::shared_ptr<Endpoint> endpoint_;
};

class Endpoint : public std::enable_shared_from_this<Endpoint> {
 public:
  static std::shared_ptr<Endpoint> create() { return std::shared_ptr<Endpoint>(new Endpoint); }

  // Binds and listens at `path`: EEXIST while listening, ENOTCONN once closed, EADDRINUSE when
  // a file is already there; the state stays as it was on every failure.
  SysResult<Listener> bind(const std::filesystem::path& path);
  // Removes the bound file when it is still the one bound (same device and inode), then Idle;
  // with `final`, Closed for good. Never fails.
  void close(bool final);

  bool listening() const;
  bool closed() const;

 private:
  Endpoint() = default;
  struct Bound {
    std::filesystem::path path;
    SocketId id;
  };

  mutable std::mutex mutex_;
  std::optional<Bound> bound_;  // Listening when set
  bool closed_ = false;
};

}  // namespace pellora::protocol::transport::unix
