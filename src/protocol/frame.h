// One message on a stream: a 4-byte little-endian body length N, then N bytes of compact JSON.
// The length is checked against the direction's budget before any body byte is read or any
// buffer is sized, so garbage, oversized and half-sent frames cost only their own connection.
// Works on any stream descriptor, blocking or not; every wait is bounded by the caller's
// deadline. A failed frame leaves the stream unusable: the caller closes it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "protocol/messages.h"

namespace pellora::protocol {

inline constexpr std::size_t kRequestBudget = 4'194'304;   // request frames, 4 MiB
inline constexpr std::size_t kResponseBudget = 8'388'608;  // response frames, 8 MiB

using Deadline = std::chrono::steady_clock::time_point;

struct FrameError {
  enum class Kind { end_of_stream, timeout, budget, io, parse };
  Kind kind;
  std::string message;
};

template <class T>
using FrameResult = std::expected<T, FrameError>;

// Sends `body` as one frame; longer than `budget` fails with "Frame exceeds protocol budget"
// and writes nothing.
FrameResult<void> write_frame(int stream, std::string_view body, std::size_t budget,
                              Deadline deadline);
// Receives one frame's body; a length of 0 or above `budget` fails before the body is read.
FrameResult<std::string> read_frame(int stream, std::size_t budget, Deadline deadline);

// The same with the message parsed: JSON that nests at most 127 levels, only white space after
// the value, and the message type's own reading rules.
FrameResult<Request> read_request(int stream, Deadline deadline);
FrameResult<Response> read_response(int stream, Deadline deadline);
FrameResult<void> write_request(int stream, const Request& request, Deadline deadline);
FrameResult<void> write_response(int stream, const Response& response, Deadline deadline);

}  // namespace pellora::protocol
