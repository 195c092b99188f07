/*
 * Remembers the outcome of admitted requests until they expire, so a repeat gets the stored answer
 * instead of running twice. For a new request admit stores a pending outcome and returns nothing;
 * the caller then does the work and reports through update, and result reads it back. These
 * methods take no lock.
 */
#include "protocol/cache.h"

#include "protocol/data_base.h"

namespace pellora::protocol::cache {
namespace {

Outcome pending() {
  return Outcome::error(state::unknown, "pending", "Accepted; query this request for its result");
}

}  // namespace

Digest fingerprint(const Request& request) {
  // The id is left out, being the table's key. An operation written as {} with expiry 1700 is
  // hashed as [{},1700].
  std::string input = "[";
  request.operation.write(input);
  input += "," + std::to_string(request.expires_at) + "]";
  return sha256(input);
}

std::optional<Outcome> Cache::admit(const Request& request, std::uint64_t now) {
  prune(now);
  Digest print = fingerprint(request);
  // Looked up before the capacity test, so a repeat is still answered when the table is full.
  if (auto it = entries_.find(request.request_id); it != entries_.end()) {
    if (it->second.fingerprint == print)
      return it->second.outcome;
    return Outcome::error(state::not_applied, "requestIdReused",
                          "ID already used with a different payload or expiry");
  }
  if (entries_.size() >= kMaxEntries)
    return Outcome::error(state::not_applied, "capacity",
                          "Receipt capacity reached; wait for expiry");
  entries_.emplace(request.request_id, Entry{print, pending(), request.expires_at});
  return std::nullopt;
}

std::optional<Outcome> Cache::admit(const Request& request) {
  return admit(request, protocol::now());
}

Outcome Cache::result(const std::string& request_id, std::uint64_t now) {
  prune(now);
  if (auto it = entries_.find(request_id); it != entries_.end())
    return it->second.outcome;
  return Outcome::error(state::unknown, "unknownRequest",
                        "No retained receipt; inspect before issuing a new request");
}

Outcome Cache::result(const std::string& request_id) {
  return result(request_id, protocol::now());
}

void Cache::update(const std::string& request_id, Outcome outcome) {
  auto it = entries_.find(request_id);
  // The entry may have been pruned while the work ran; its outcome is then dropped.
  if (it == entries_.end())
    return;
  if (outcome.to_json().size() <= kMaxOutcomeBytes) {
    it->second.outcome = std::move(outcome);
  } else {
    it->second.outcome = Outcome::error(state::unknown, "invalidReceipt",
                                        "Receipt exceeded budget; inspect the page");
  }
}

void Cache::prune(std::uint64_t now) {
  // An expiry of 100 survives at 99 but not at 100.
  std::erase_if(entries_, [now](const auto& item) { return item.second.expiry <= now; });
}

}  // namespace pellora::protocol::cache
