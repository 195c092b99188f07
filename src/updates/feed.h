// The update feed: its settings, the release it describes, and the rules a found release must
// pass before the application accepts it. Pure functions, any thread.
//
// The feed is one JSON object {version, notes, url, signature, size}: the release's version
// text, its notes (optional), the package's HTTPS address, the package's minisign signature
// file as text, and the package's length in bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "updates/updater_error.h"

namespace pellora::updates {

inline constexpr std::uint64_t kMaxPackageBytes = 536'870'912;
inline constexpr long kCheckLimitSeconds = 20;
inline constexpr long kReadTimeoutSeconds = 120;
inline constexpr long kDownloadLimitSeconds = 3600;
// A release description is a few kilobytes; a longer body is refused before it is parsed.
inline constexpr std::size_t kMaxFeedBytes = 4'194'304;

struct FeedSettings {
  std::string endpoint;       // https://HOST/updates/...; empty when the build names no host
  std::string download_host;  // host[:port] that must serve every package
  std::string public_key;     // minisign public key, base64
  bool require_signed_version = true;
  // A PEM bundle trusted in place of the system's store, for a private feed; empty for none.
  std::string ca_file;
};

struct Release {
  std::string version;
  std::string notes;
  std::string url;
  std::string signature;
  json::Value description;
  long limit_seconds = kCheckLimitSeconds;
};

// "1.2.3": three decimal numbers, none above 2^31.
[[nodiscard]] std::optional<std::array<std::uint32_t, 3>> parse_version(std::string_view text);

// The release of a feed's body, or none when it is not newer than `running`.
[[nodiscard]] Updater<std::optional<Release>> read_feed(std::string_view body,
                                                        std::string_view running);

// Whether the application takes a found release: an https package on the download host under
// "/releases/", and an announced size from 1 byte to 512 MiB.
[[nodiscard]] bool acceptable(const Release& release, std::string_view download_host);

// The announced "size" of an acceptable release.
std::uint64_t announced_size(const Release& release);

}  // namespace pellora::updates
