// The update lease: every data command and data job holds one reader permit for the duration of
// its work, and only the update installer takes the writer side, so an installation never
// replaces the program under a command that still reads or writes stored data.
//
// Permits are granted strictly in arrival order: once the installer waits, every reader that
// arrives later waits behind it. So a command takes exactly one permit and hands it on to the
// store's runner; taking a second one would deadlock behind a waiting installer.
//
// A permit is an owned value that may move to another thread; it is given back when dropped,
// also when the work fails. It keeps the lease alive by itself. The flags are written with
// release and read with acquire ordering; `installing` is set only while the writer is held.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/result.h"
#include "lease/fair_semaphore.h"

namespace pellora::lease {

inline constexpr std::uint32_t kReaderPermits = (1u << 29) - 1;
inline constexpr const char* kInstallingText = "正在安装更新，请稍候。";

class UpdateLease;

// One permit of the lease, reader (1) or writer (all of them).
class Permit {
 public:
  Permit(Permit&& other) noexcept = default;
  Permit& operator=(Permit&& other) noexcept;
  ~Permit();

 private:
  friend class UpdateLease;
  Permit(std::shared_ptr<UpdateLease> lease, std::uint32_t count)
      : lease_(std::move(lease)), count_(count) {}
  void give_back();

  std::shared_ptr<UpdateLease> lease_;
  std::uint32_t count_;
};

class UpdateLease : public std::enable_shared_from_this<UpdateLease> {
 public:
  static std::shared_ptr<UpdateLease> create() {
    return std::shared_ptr<UpdateLease>(new UpdateLease);
  }

  // Waits without limit for a reader permit. Granted while an installation holds or held the
  // writer side and left `installing` set, it is given back and the call fails with
  // "正在安装更新，请稍候。".
  [[nodiscard]] Result<Permit> read();
  // The writer side, for the installer only; none when `deadline` passed first.
  std::optional<Permit> write_until(std::chrono::steady_clock::time_point deadline);

  // An installation began (before the windows are asked to save) or ended.
  bool preparing() const { return preparing_.load(std::memory_order_acquire); }
  void set_preparing(bool value) { preparing_.store(value, std::memory_order_release); }
  // The installer holds the writer side; cleared before giving it back on a failure.
  bool installing() const { return installing_.load(std::memory_order_acquire); }
  void set_installing(bool value) { installing_.store(value, std::memory_order_release); }

  std::size_t queued() const { return permits_.queued(); }

 private:
  friend class Permit;
  UpdateLease() : permits_(kReaderPermits) {}

  FairSemaphore permits_;
  std::atomic<bool> preparing_{false};
  std::atomic<bool> installing_{false};
};

}  // namespace pellora::lease
