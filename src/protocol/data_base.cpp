/*
 * Derives the data directory from HOME and turns wall-clock readings into whole milliseconds,
 * without keeping any state.
 */
#include "protocol/data_base.h"

#include <chrono>
#include <cstdlib>

namespace pellora::protocol {

Result<std::filesystem::path> data_base_from(const char* home) {
  // An empty HOME fails here too, since its first character is the terminator.
  if (home == nullptr || home[0] != '/')
    return fail("An absolute HOME is required");
  return std::filesystem::path(home) / "Library" / "Application Support";
}

Result<std::filesystem::path> data_base() {
  return data_base_from(std::getenv("HOME"));
}

std::uint64_t epoch_ms(std::int64_t seconds, std::int64_t nanoseconds) {
  if (seconds < 0 || nanoseconds < 0)
    return 0;
  // Fractions of a millisecond are dropped: 1 s and 234'567'890 ns give 1000 + 234 = 1234.
  return static_cast<std::uint64_t>(seconds) * 1000 +
         static_cast<std::uint64_t>(nanoseconds) / 1'000'000;
}

std::uint64_t now() {
  using namespace std::chrono;
  auto since = system_clock::now().time_since_epoch();
  auto secs = duration_cast<seconds>(since);
  if (since < system_clock::duration::zero())
    return 0;
  return epoch_ms(secs.count(), duration_cast<nanoseconds>(since - secs).count());
}

}  // namespace pellora::protocol
