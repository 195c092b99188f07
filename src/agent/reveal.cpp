/*
 * Connects to a running instance as a protocol client and asks it to expand. `reveal_existing`
 * derives the socket path and passes on what is left of the budget; `reveal_at` turns that into
 * one deadline shared by connecting, the hello and the expand request.
 */
#include "agent/reveal.h"

#include <thread>

#include "base/ids.h"
#include "protocol/client.h"
#include "protocol/data_base.h"
#include "protocol/frame.h"
#include "protocol/peer.h"
#include "protocol/socket_path.h"

namespace pellora::agent {

namespace unix = protocol::transport::unix;
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kRetry{50};

void reveal_at(const std::filesystem::path& socket, std::string_view profile,
               std::chrono::milliseconds budget) {
  auto deadline = Clock::now() + budget;
  auto stream = unix::connect(socket, deadline);  // checks the peer's user as well
  // Only a missing socket is retried; any other error ends the loop. With 40 ms left there is no
  // further try, since the 50 ms pause would pass the deadline.
  while (!stream && unix::missing(stream.error()) && Clock::now() + kRetry < deadline) {
    std::this_thread::sleep_for(kRetry);
    stream = unix::connect(socket, deadline);
  }
  if (!stream)
    return;
  int fd = stream->get();
  if (!protocol::write_request(fd, protocol::Request::hello(), deadline))
    return;
  auto hello = protocol::read_response(fd, deadline);
  if (!hello || hello->protocol != protocol::kProtocol)
    return;
  const json::Value* named = hello->outcome.data.find("profile");
  if (!named || !named->is_string() || named->as_string() != profile)
    return;
  protocol::Request expand;
  // The hello must come first: its instance id addresses the request and prefixes the request id.
  expand.instance_id = hello->instance_id;
  expand.request_id = hello->instance_id + ":" + new_id();
  expand.expires_at = protocol::now() + 30'000;
  expand.operation = protocol::Operation(protocol::OpKind::expand);
  (void)protocol::write_request(fd, expand, deadline);
}

void reveal_existing(const std::filesystem::path& data_dir, std::string_view profile) {
  auto deadline = Clock::now() + kRevealBudget;
  auto socket = unix::address(data_dir, profile);
  if (!socket)
    return;
  // Time spent on the path counts too: after 10 ms, 2990 ms remain.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  reveal_at(*socket, profile, left);
}

}  // namespace pellora::agent
