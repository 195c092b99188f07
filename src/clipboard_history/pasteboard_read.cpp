/*
 * Sorts what a pasteboard owner offered into content to record and side information about the
 * copy, and builds the marker bytes by which an own write is known. Hints and markers are taken
 * out first, so they do not end up in the stored snapshot.
 */
#include "clipboard_history/pasteboard_read.h"

namespace pellora::clipboard_history::native {

std::string make_marker(unsigned __int128 start_ns, std::uint64_t counter) {
  std::string out;
  out.reserve(kMarkerBytes);
  // Shifting out the low byte first fixes the order whatever the host's own: a counter of 258 is
  // written as 02 01 and six zero bytes.
  for (int i = 0; i < 16; ++i)
    out += static_cast<char>((start_ns >> (8 * i)) & 0xFF);
  for (int i = 0; i < 8; ++i)
    out += static_cast<char>((counter >> (8 * i)) & 0xFF);
  return out;
}

Result<std::optional<Read>> snapshot_from(std::vector<formats::Format> offered) {
  Read read;
  for (auto& format : offered) {
    if (format.name == kPasswordHintType) {
      // Drops the whole copy, including formats already collected. Any other hint value is merely
      // left out.
      if (format.bytes == "secret")
        return std::optional<Read>();
      continue;
    }
    if (format.name == kMarkerType) {
      // A marker of the wrong length is ignored, so read.marker is either empty or exactly
      // kMarkerBytes long.
      if (format.bytes.size() == kMarkerBytes)
        read.marker = std::move(format.bytes);
      continue;
    }
    read.snapshot.formats.push_back(std::move(format));
  }
  if (read.snapshot.formats.empty())
    return std::optional<Read>();
  auto canonical = read.snapshot.canonical();
  if (!canonical)
    return fail(canonical.error());
  return std::optional<Read>(std::move(read));
}

}  // namespace pellora::clipboard_history::native
