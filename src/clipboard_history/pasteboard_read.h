// What one read of the pasteboard becomes: the snapshot, with the own-write marker read beside
// it. Pure; the desktop layer supplies the (type, bytes) pairs that the owner offered, already
// mapped to stored names, in reading order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "clipboard_history/formats.h"

namespace pellora::clipboard_history::native {

inline constexpr std::string_view kMarkerType = "com.pellora.clipboard.operation.v1";
inline constexpr std::size_t kMarkerBytes = 24;
// Password managers mark a copied secret with this type; such a copy is never recorded.
inline constexpr std::string_view kPasswordHintType = "x-kde-passwordManagerHint";

// The marker of one own write: the reader thread's start time in nanoseconds since the epoch
// (16 bytes), then its write counter (8 bytes), both little-endian.
std::string make_marker(unsigned __int128 start_ns, std::uint64_t counter);

struct Read {
  formats::Snapshot snapshot;
  std::string marker;  // 24 bytes, or empty when the copy carried none
};

// Nothing when the copy holds no capturable content (only a marker, or a secret); else the
// snapshot, which must have a canonical view.
[[nodiscard]] Result<std::optional<Read>> snapshot_from(std::vector<formats::Format> offered);

}  // namespace pellora::clipboard_history::native
