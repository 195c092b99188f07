// Receipts of mutating agent calls, so that a client that lost its connection can retry safely:
// per request id, until the request expires, a fingerprint of what was asked and the latest
// known outcome. Has no lock of its own: the host keeps it under one mutex and calls every
// operation under it, so admit's look-up and insertion are one step. `now` is in milliseconds
// since the Unix epoch; the overloads without it read the protocol clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/sha256.h"
#include "protocol/messages.h"

namespace pellora::protocol::cache {

inline constexpr std::size_t kMaxEntries = 256;
inline constexpr std::size_t kMaxOutcomeBytes = 32'768;

struct Entry {
  Digest fingerprint;
  Outcome outcome;
  std::uint64_t expiry = 0;
};

// SHA-256 of "[" + the canonical operation + "," + expiresAt + "]".
Digest fingerprint(const Request& request);

class Cache {
 public:
  // Nothing when admitted (the caller executes and then updates); otherwise the outcome to
  // answer at once: a retry's receipt, "requestIdReused" or "capacity".
  std::optional<Outcome> admit(const Request& request, std::uint64_t now);
  std::optional<Outcome> admit(const Request& request);
  // The kept outcome, or "unknownRequest".
  Outcome result(const std::string& request_id, std::uint64_t now);
  Outcome result(const std::string& request_id);
  // Replaces an admitted id's outcome ("invalidReceipt" when over 32 KiB); unknown ids are
  // ignored.
  void update(const std::string& request_id, Outcome outcome);
  // Drops every entry whose expiry is at or before `now`.
  void prune(std::uint64_t now);

  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace pellora::protocol::cache
