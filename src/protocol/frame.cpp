/*
 * Moves length-prefixed frames over a stream socket and converts them to and from messages.
 * Reading a message goes from the header to the budget check, the body, the JSON parse and the
 * type's own reader; writing runs the other way and ends in a single buffer. The byte loops wait
 * with poll before each non-blocking transfer, so a blocking descriptor cannot hold the thread
 * past the deadline. One deadline covers a whole frame, not each piece of it.
 */
#include "protocol/frame.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>

namespace pellora::protocol {
namespace {

constexpr std::string_view kOverBudget = "Frame exceeds protocol budget";

std::unexpected<FrameError> frame_error(FrameError::Kind kind, std::string message) {
  return std::unexpected(FrameError{kind, std::move(message)});
}

std::unexpected<FrameError> system_error(int code) {
  return frame_error(FrameError::Kind::io,
                     std::error_code(code, std::generic_category()).message() + " (os error " +
                         std::to_string(code) + ")");
}

// Waits until `stream` is ready for `events` or the deadline passes.
FrameResult<void> await(int stream, short events, Deadline deadline) {
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked before polling, so a deadline already passed fails even if the stream is ready.
    if (left.count() <= 0)
      return frame_error(FrameError::Kind::timeout, "Timed out");
    pollfd p{stream, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
    // A hang-up or socket error also counts as ready; the recv or send that follows reports it.
    if (n > 0)
      return {};
    if (n < 0 && errno != EINTR)
      return system_error(errno);
  }
}

FrameResult<void> read_exact(int stream, char* into, std::size_t size, Deadline deadline) {
  std::size_t got = 0;
  while (got < size) {
    if (auto ready = await(stream, POLLIN, deadline); !ready)
      return ready;
    ssize_t n = ::recv(stream, into + got, size - got, MSG_DONTWAIT);
    if (n == 0)
      return frame_error(FrameError::Kind::end_of_stream, "Unexpected end of stream");
    if (n < 0) {
      // Readiness can be gone by the time of the call, so these go back to await, which still
      // enforces the deadline.
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
        continue;
      return system_error(errno);
    }
    got += static_cast<std::size_t>(n);
  }
  return {};
}

FrameResult<void> write_all(int stream, std::string_view bytes, Deadline deadline) {
  while (!bytes.empty()) {
    if (auto ready = await(stream, POLLOUT, deadline); !ready)
      return ready;
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that could end the
    // process. A short send is normal, and the loop continues with the rest.
    ssize_t n = ::send(stream, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
        continue;
      return system_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

template <class T>
FrameResult<T> read_message(int stream, std::size_t budget, Deadline deadline) {
  auto body = read_frame(stream, budget, deadline);
  if (!body)
    return std::unexpected(body.error());
  // Syntax errors and the type's own refusals both become Kind::parse, while read_frame's errors
  // keep their kind.
  auto value = json::parse(*body);
  if (!value)
    return frame_error(FrameError::Kind::parse, value.error());
  auto message = T::read(*value);
  if (!message)
    return frame_error(FrameError::Kind::parse, message.error());
  return std::move(*message);
}

}  // namespace

FrameResult<void> write_frame(int stream, std::string_view body, std::size_t budget,
                              Deadline deadline) {
  if (body.size() > budget)
    return frame_error(FrameError::Kind::budget, std::string(kOverBudget));
  // Lossless for the budgets used here, because the size was checked first. The low byte goes out
  // first: a body of 300 bytes, 0x12C, gets the header 2C 01 00 00.
  auto n = static_cast<std::uint32_t>(body.size());
  std::string frame;
  frame.reserve(4 + body.size());
  for (int i = 0; i < 4; ++i)
    frame.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  frame.append(body);
  return write_all(stream, frame, deadline);
}

FrameResult<std::string> read_frame(int stream, std::size_t budget, Deadline deadline) {
  unsigned char header[4];
  if (auto r = read_exact(stream, reinterpret_cast<char*>(header), 4, deadline); !r)
    return std::unexpected(r.error());
  // The top byte is widened to unsigned before the shift, as 0x80 or more would reach the sign bit
  // of an int.
  std::uint32_t n = header[0] | (header[1] << 8) | (header[2] << 16) |
                    (static_cast<std::uint32_t>(header[3]) << 24);
  if (n == 0 || n > budget)
    return frame_error(FrameError::Kind::budget, std::string(kOverBudget));
  // Allocated only after the length passed the budget, so a peer's header cannot demand more
  // memory than that.
  std::string body(n, '\0');
  if (auto r = read_exact(stream, body.data(), n, deadline); !r)
    return std::unexpected(r.error());
  return body;
}

FrameResult<Request> read_request(int stream, Deadline deadline) {
  return read_message<Request>(stream, kRequestBudget, deadline);
}

FrameResult<Response> read_response(int stream, Deadline deadline) {
  return read_message<Response>(stream, kResponseBudget, deadline);
}

FrameResult<void> write_request(int stream, const Request& request, Deadline deadline) {
  return write_frame(stream, request.to_json(), kRequestBudget, deadline);
}

FrameResult<void> write_response(int stream, const Response& response, Deadline deadline) {
  return write_frame(stream, response.to_json(), kResponseBudget, deadline);
}

}  // namespace pellora::protocol
