// The single-instance host lease: holding it means this process owns the data directory's agent
// socket. Start-up takes it once on the main thread, before the application context is built,
// and keeps it as a process-wide service until the process ends; the kernel releases the lock
// when the process ends, however it ends, so a killed instance never blocks the next one.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "base/unique_fd.h"
#include "protocol/endpoint.h"
#include "protocol/sys_error.h"

namespace pellora::protocol::transport {

class HostLease {
 public:
  // Locks "agent-host.lock" in `data_dir`. While another process holds it, tries again 25 ms
  // later, 21 attempts in all (about half a second), then fails with EWOULDBLOCK; any other
  // error fails at once.
  static SysResult<HostLease> acquire(const std::filesystem::path& data_dir);
  // The same with the pause between attempts supplied by the caller.
  static SysResult<HostLease> acquire(const std::filesystem::path& data_dir,
                                      const std::function<void()>& pause);

  // Closes the agent socket endpoint for good: no socket can be bound afterwards. Called on
  // the application's exit.
  void stop_listening() { endpoint_->close(true); }

  const std::filesystem::path& data_dir() const { return data_dir_; }
  const std::shared_ptr<unix::Endpoint>& endpoint() const { return endpoint_; }

 private:
  HostLease(std::filesystem::path data_dir, UniqueFd lock)
      : data_dir_(std::move(data_dir)),
        endpoint_(unix::Endpoint::create()),
        lock_(std::move(lock)) {}

  std::filesystem::path data_dir_;
  std::shared_ptr<unix::Endpoint> endpoint_;
  UniqueFd lock_;
};

}  // namespace pellora::protocol::transport
