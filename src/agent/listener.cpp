/*
 * Binds the agent socket and runs the accept loop that hands each admitted connection to the pool.
 * `initialize` posts one long job that binds and then stays in `serve_listener`. The loop polls
 * the listener together with the agent's stop signal, checks the peer, waits for a slot and posts
 * a job that serves the stream. That job shares the rules and the slots with the loop, so both
 * stay alive until the last connection ends.
 */
#include "agent/listener.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "protocol/peer.h"
#include "protocol/socket_path.h"

namespace pellora::agent {
namespace {

namespace unix = protocol::transport::unix;
using Clock = std::chrono::steady_clock;

// Connects once without waiting: 0 when someone accepts, else the error number.
int probe(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The terminating zero must fit too: with Linux's 108-byte sun_path a path of 107 bytes passes
  // and one of 108 is refused.
  if (text.size() >= sizeof address.sun_path)
    return ENAMETOOLONG;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd)
    return errno;
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return 0;
  // A full listen queue (EAGAIN) still means a live host.
  return errno == EAGAIN ? 0 : errno;
}

// Counting slots whose wait the agent's stop ends.
class Slots {
 public:
  explicit Slots(int count) : free_(count) {}
  bool take_until(Clock::time_point deadline, const Agent& agent) {
    std::unique_lock guard(mutex_);
    freed_.wait_until(guard, deadline, [&] { return free_ > 0 || agent.stopped(); });
    // Looked at again because the wait also ends at the deadline. Once the agent has stopped, even
    // a free slot is refused.
    if (free_ == 0 || agent.stopped())
      return false;
    --free_;
    return true;
  }
  void give_back() {
    {
      std::lock_guard guard(mutex_);
      ++free_;
    }
    freed_.notify_all();
  }
  void wake() { freed_.notify_all(); }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
};

// Waits until the listener is readable (true) or the agent stops (false), at most `wait_ms`.
bool await_connection(int listener, const Agent& agent, int wait_ms) {
  pollfd fds[2] = {{listener, POLLIN, 0}, {agent.stop_signal(), POLLIN, 0}};
  int n = ::poll(fds, 2, wait_ms);
  if (agent.stopped())
    return false;
  // Also true after a time-out or an interrupting signal; the caller's non-blocking accept then
  // finds nothing and the loop polls again.
  return n >= 0 || errno == EINTR;
}

// `leave` runs before the caller closes the stream, so the descriptor number given to `enter`
// can't yet belong to another connection.
void serve_stream(Agent& agent, const protocol::host::Rules& rules, int stream) {
  if (!agent.enter(stream))
    return;
  protocol::host::serve(stream, rules);
  agent.leave(stream);
}

}  // namespace

std::optional<unix::Listener> bind_socket(const std::shared_ptr<unix::Endpoint>& endpoint,
                                          const std::filesystem::path& path,
                                          const std::function<void()>& after_probe) {
  auto bound = endpoint->bind(path);
  if (bound)
    return std::move(*bound);
  // Only an occupied path is worth probing; any other bind error ends the attempt.
  if (bound.error().code != EADDRINUSE)
    return std::nullopt;
  auto first = unix::socket_id(path);
  if (!first)
    return std::nullopt;
  // A socket file whose listener is gone refuses the connection, and only that answer lets the
  // removal go on. A live host makes `probe` return 0 and keeps its file.
  if (probe(path) != ECONNREFUSED)
    return std::nullopt;  // another host answers, or the probe itself failed
  if (after_probe)
    after_probe();
  auto second = unix::socket_id(path);
  if (!second || *second != *first)
    return std::nullopt;
  if (::unlink(path.c_str()) != 0)
    return std::nullopt;
  // Tried once more only: if another instance takes the path after the unlink, this bind fails and
  // that instance keeps it.
  auto again = endpoint->bind(path);
  if (!again)
    return std::nullopt;
  return std::move(*again);
}

// The callbacks and the receipts pointer refer into `live`, which must outlive the rules and every
// connection served with them.
protocol::host::Rules host_rules(Live& live) {
  protocol::host::Rules rules;
  rules.instance_id = live.agent.instance_id();
  rules.hello_data = [&live] { return hello_data(live); };
  rules.execute = [&live](const protocol::Request& request) { return execute_live(live, request); };
  rules.receipts = &live.agent.receipts();
  return rules;
}

void serve_listener(Live& live, Pool& pool, std::shared_ptr<const protocol::host::Rules> rules,
                    unix::Listener listener, ServeOptions options) {
  Agent& agent = live.agent;
  // Made non-blocking because a connection can vanish between poll and accept; a blocking accept
  // would then hang without seeing the stop signal.
  int listening = listener.fd();
  ::fcntl(listening, F_SETFL, ::fcntl(listening, F_GETFL) | O_NONBLOCK);
  auto slots = std::make_shared<Slots>(options.slots);
  for (;;) {
    if (!await_connection(listening, agent, -1))
      break;
    int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      int error = errno;
      if (error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED || error == EINTR)
        continue;
      // Out of memory or descriptors, the connection stays queued and poll would report it again
      // at once. Polling the stop signal for up to 100 ms keeps the loop from spinning and still
      // ends early on a stop.
      if (error == ENOMEM || error == ENFILE || error == EMFILE || error == ENOBUFS) {
        (void)await_connection(agent.stop_signal(), agent, 100);
        continue;
      }
      break;
    }
    // Shared by the loop and the pool job: on either `continue` below the last owner goes and the
    // connection is closed.
    auto stream = std::make_shared<UniqueFd>(fd);
    if (!unix::verify_peer(fd))
      continue;
    // No further connection is accepted while this wait lasts.
    if (!slots->take_until(Clock::now() + options.slot_wait, agent))
      continue;
    // The slot is given back after the stream is closed, so a freed slot never stands for a
    // connection that is still open.
    pool.run([&agent, rules, slots, stream] {
      serve_stream(agent, *rules, stream->get());
      stream->reset();
      slots->give_back();
    });
  }
  slots->wake();
}

void initialize(Live& live, Pool& pool, const protocol::transport::HostLease& lease) {
  auto path = unix::address(lease.data_dir(), live.profile);
  if (!path)
    return;
  // The endpoint and path are captured by value, so the job doesn't need `lease` after this call
  // returns. `live` and `pool` are captured by reference and must outlast the job, which holds a
  // pool thread for as long as it listens.
  pool.run([&live, &pool, endpoint = lease.endpoint(), path = *path] {
    auto listener = bind_socket(endpoint, path);
    if (!listener)
      return;
    serve_listener(live, pool, std::make_shared<const protocol::host::Rules>(host_rules(live)),
                   std::move(*listener));
  });
}

}  // namespace pellora::agent
