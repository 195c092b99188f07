// Agent request frames: the bytes a local client sends, read through the real frame reader from
// a pipe, as the host's connections read them.
#include "protocol/frame.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int ends[2];
  if (pipe(ends) != 0)
    return 0;
  // The fuzzer's inputs stay below the pipe's buffer, so the whole frame is written up front.
  std::size_t written = 0;
  while (written < size) {
    const auto n = write(ends[1], data + written, size - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  close(ends[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  (void)pellora::protocol::read_request(ends[0], deadline);
  close(ends[0]);
  return 0;
}
