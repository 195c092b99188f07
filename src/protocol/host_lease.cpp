/*
 * Takes the host lock by retrying for a short while, so that an instance just ending has time to
 * release it.
 */
#include "protocol/host_lease.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "protocol/lock_file.h"

namespace pellora::protocol::transport {
namespace {

constexpr int kAttempts = 21;
constexpr auto kPause = std::chrono::milliseconds(25);

}  // namespace

SysResult<HostLease> HostLease::acquire(const std::filesystem::path& data_dir,
                                        const std::function<void()>& pause) {
  for (int attempt = 1;; ++attempt) {
    auto file = unix::lock(data_dir, unix::kHostLockName);
    if (file)
      return HostLease(data_dir, std::move(*file));
    // The last attempt returns without pausing, so 21 attempts make 20 pauses: 20 * 25 ms = 500
    // ms.
    if (file.error().code != EWOULDBLOCK || attempt == kAttempts)
      return std::unexpected(file.error());
    pause();
  }
}

SysResult<HostLease> HostLease::acquire(const std::filesystem::path& data_dir) {
  return acquire(data_dir, [] { std::this_thread::sleep_for(kPause); });
}

}  // namespace pellora::protocol::transport
