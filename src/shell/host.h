// The process's description of itself: its data root, runtime profile, start instant and whether
// a test run drives it.
// Built once by main and immutable afterwards, so any thread reads it without a lock.
#pragma once

#include <chrono>
#include <filesystem>

#include "protocol/runtime.h"

namespace pellora::shell {

struct Host {
  std::filesystem::path data_root;
  protocol::runtime::Profile profile = protocol::runtime::Profile::production;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  // Started with a test run id: the web views answer a test driver, and the pages say so.
  bool automation = false;
};

}  // namespace pellora::shell
