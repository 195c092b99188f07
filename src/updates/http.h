// One HTTPS GET through libcurl with the system's TLS and trust store (or a configured PEM
// bundle in its place). Certificates and host names are always verified; only https is spoken,
// redirects included. Blocking: call from a worker thread.
#pragma once

#include <cstddef>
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
};

// Called once per received chunk, before it joins the body; false abandons the transfer,
// which then fails with ErrorKind::http_transfer.
using OnChunk = std::function<bool(std::size_t length)>;

// The whole body of a successful (2xx) answer.
[[nodiscard]] Updater<std::string> http_get(const HttpRequest& request, const OnChunk& on_chunk);

}  // namespace pellora::updates
