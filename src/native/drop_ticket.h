// The pending drop: the paths of the last drop of files from another program, handed over
// once to the page's request that names its ticket, within 10 seconds. Each drop replaces the
// one before. Pure state; the desktop keeps one on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora::native {

inline constexpr std::int64_t kDropLifeMicros = 10'000'000;
inline constexpr std::size_t kMaxDroppedFiles = 64;

class PendingDrop {
 public:
  // Replaces the pending drop and answers its new ticket. `paths` is the JSON path list, or
  // none when the drop was not a complete list of local files. `now` is monotonic time in µs.
  std::string replace(std::optional<std::string> paths, std::int64_t now);
  // The path list for the pending ticket before its expiry, once; none otherwise.
  std::optional<std::string> take(std::string_view ticket, std::int64_t now);

 private:
  std::string ticket_;
  std::optional<std::string> paths_;
  std::int64_t expiry_ = 0;
};

// The JSON array of the local paths of `uris` (file URIs without a host, absolute paths); none
// when there are none, more than the limit, or any other address among them.
std::optional<std::string> dropped_paths(const std::vector<std::string>& uris);

}  // namespace pellora::native
