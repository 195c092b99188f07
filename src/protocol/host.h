// The host half of one agent connection: read a request under the frame budget and the time
// limits, decide its answer by the fixed order of checks, and write the response. The
// listener, its connection slots and live execution belong to the application; they reach
// this code through `Rules`. Runs on the connection's own thread; `serve` blocks until the
// connection ends and never throws for anything the peer sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/cache.h"
#include "protocol/messages.h"

namespace pellora::protocol::host {

inline constexpr int kRequestsPerConnection = 2;
inline constexpr std::chrono::seconds kReadTimeout{35};
inline constexpr std::chrono::seconds kWriteTimeout{5};
inline constexpr std::size_t kMaxRequestIdBytes = 128;

// The receipt cache with the mutex that guards it; held for one cache call at a time.
struct Receipts {
  std::mutex mutex;
  cache::Cache cache;
};

struct Rules {
  std::string instance_id;
  std::function<json::Value()> hello_data;         // the hello answer's data of the moment
  std::function<Outcome(const Request&)> execute;  // every request that passes the checks
  Receipts* receipts = nullptr;
  std::function<std::uint64_t()> clock;  // protocol clock when empty
  std::chrono::milliseconds read_timeout = kReadTimeout;
  std::chrono::milliseconds write_timeout = kWriteTimeout;
};

// The identity checks (protocol, hello, instance and expiry, request id and horizon, the
// instance prefix): the answer when one of them decides, nothing when the request goes on.
std::optional<Outcome> screen(const Request& request, std::string_view instance_id,
                              std::uint64_t now, const std::function<json::Value()>& hello);

// The whole decision: the checks, then the receipt query, the receipt admission of mutating
// requests, execution and the final receipt (kept as it was after a "timeout").
Outcome decide(const Request& request, const Rules& rules);

// Serves up to two requests on `stream`; a frame that cannot be read, parsed or written in
// time ends the connection without an answer. The caller closes the stream.
void serve(int stream, const Rules& rules);

}  // namespace pellora::protocol::host
