// Internal to the capture service: the state its threads, jobs and commands share.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "clipboard_history/capture.h"

namespace pellora::clipboard_history {

struct Shared {
  std::mutex history_lock;
  std::atomic<std::uint64_t> generation{0};
  std::atomic<std::uint64_t> pending{0};
  std::atomic<std::uint64_t> depth{0};
  std::atomic<bool> accepting{true};
  mutable std::mutex status_lock;
  Status status;
};

}  // namespace pellora::clipboard_history
