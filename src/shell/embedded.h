// The application's fixed start-up data, generated at build time by tools/embed.mjs from the
// built front end and config/. Static and read-only: safe from any thread without a lock.
#pragma once

#include <cstddef>
#include <string_view>

namespace pellora::shell {

// One file of the front end: its path ("/index.html", "/assets/..."), its content type, and
// its bytes compressed with Brotli.
struct Asset {
  std::string_view path;
  std::string_view type;
  std::string_view packed;
  std::size_t size = 0;
};

// One window's right to one command key ("storage_save", "plugin:window|minimize").
struct Grant {
  std::string_view key;
  std::string_view label;
};

namespace embedded {

// Sorted by path in byte order.
extern const Asset kAssets[];
extern const std::size_t kAssetCount;
// "'sha256-...'" for every script module, sorted, no duplicates.
extern const std::string_view kScriptHashes[];
extern const std::size_t kScriptHashCount;
// Sorted by key, then label.
extern const Grant kGrants[];
extern const std::size_t kGrantCount;

extern const std::string_view kProductName;
extern const std::string_view kVersion;
extern const std::string_view kIdentifier;
extern const std::string_view kPolicy;
extern const std::string_view kDevelopmentPolicy;
extern const std::string_view kDevelopmentUrl;
// The update feed's settings as JSON text: endpoints, pubkey, requireSignedVersion, windows.
extern const std::string_view kUpdaterSettings;
// The default window icon as PNG bytes; empty when the build had none.
extern const std::string_view kWindowIcon;

}  // namespace embedded
}  // namespace pellora::shell
