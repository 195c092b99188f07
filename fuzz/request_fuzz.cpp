// Agent request frames: the bytes a local client sends, read through the real frame reader from
// a local stream socket, as the host's connections read them.
#include "protocol/frame.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader receives with recv(), which a pipe refuses, so the frame comes through a socket
  // pair. The fuzzer's inputs stay below its buffer, so the whole frame is written up front; a
  // longer one is cut where the buffer fills, never waited on.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0)
    return 0;
  std::size_t written = 0;
  while (written < size) {
    const auto n = write(ends[1], data + written, size - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  shutdown(ends[1], SHUT_WR);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  (void)pellora::protocol::read_request(ends[0], deadline);
  close(ends[0]);
  close(ends[1]);
  return 0;
}
