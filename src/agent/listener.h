// The agent socket's listener: binds the per-user socket through the host lease's endpoint
// (replacing a stale file left by a crashed instance), checks every peer, admits at most 16
// connections at a time and serves each on its own pool thread with the protocol's host
// half. Every failure is silent: the application runs on without agent access. Ends when the
// agent stops or accepting fails for good; its socket file goes with its listener.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "agent/bridge.h"
#include "base/pool.h"
#include "protocol/endpoint.h"
#include "protocol/host.h"
#include "protocol/host_lease.h"

namespace pellora::agent {

inline constexpr int kConnectionSlots = 16;
inline constexpr std::chrono::seconds kSlotWait{20};

// Binds `path`; a file in the way is removed only when nobody accepts on it and it is still
// the same file after that probe (`after_probe` runs between the two looks, for tests).
std::optional<protocol::transport::unix::Listener> bind_socket(
    const std::shared_ptr<protocol::transport::unix::Endpoint>& endpoint,
    const std::filesystem::path& path, const std::function<void()>& after_probe = {});

// The serving rules of this host: its instance, hello data, live execution and receipts.
protocol::host::Rules host_rules(Live& live);

struct ServeOptions {
  int slots = kConnectionSlots;
  std::chrono::milliseconds slot_wait = kSlotWait;
};

// Accepts and serves until the agent stops or accept fails for good. Blocking.
void serve_listener(Live& live, Pool& pool, std::shared_ptr<const protocol::host::Rules> rules,
                    protocol::transport::unix::Listener listener, ServeOptions options = {});

// Start-up's call, in normal mode once the document store is open: computes the socket path
// of the lease's data directory and the profile, then binds and serves on the pool.
void initialize(Live& live, Pool& pool, const protocol::transport::HostLease& lease);

}  // namespace pellora::agent
