// Wall-clock time in milliseconds since the Unix epoch, the unit of pages, receipts and the agent
// protocol. Rules take the time as an argument; only their callers read the clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace pellora {

inline std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace pellora
