// One HTTPS GET through libcurl with the system's TLS and trust store (or a configured PEM
// bundle in its place). Certificates and host names are always verified; only https is spoken,
// redirects included. Blocking: call from a worker thread; it watches `stop` at least every
// 100 ms, so a transfer that the quit stops ends within a fraction of a second.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "updates/updater_error.h"

namespace pellora::updates {

struct HttpRequest {
  std::string url;
  std::string accept;               // the Accept header; empty for none
  std::string ca_file;              // trusted in place of the system's store when set
  long limit_seconds = 20;          // the whole transfer
  long read_timeout_seconds = 120;  // the longest wait for more data
  // A body that grows past this fails as ErrorKind::invalid before more of it is kept.
  std::size_t max_body = SIZE_MAX;
  // Set once by the quit: the transfer ends with ErrorKind::http_transfer. None never stops.
  const std::atomic<bool>* stop = nullptr;
};

// Called once per received chunk, before it joins the body; false abandons the transfer,
// which then fails with ErrorKind::http_transfer.
using OnChunk = std::function<bool(std::size_t length)>;

// The whole body of a successful (2xx) answer.
[[nodiscard]] Updater<std::string> http_get(const HttpRequest& request, const OnChunk& on_chunk);

}  // namespace pellora::updates
