/*
 * Serves a live Host on a real Unix socket in a temporary folder and talks to it as a client
 * would. Served binds the socket, runs the listener on its own thread, and stops and joins it at
 * the end. The tests dial connections, exchange framed requests and responses, and watch for the
 * host closing its end. Others call bind_socket directly on leftover socket files, or let
 * reveal_at act as the client.
 */
#include "agent/listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "agent/reveal.h"
#include "fixture.h"
#include "protocol/client.h"
#include "protocol/frame.h"
#include "protocol/peer.h"
#include "support/temp_dir.h"

namespace pellora::agent {
namespace {

using namespace testing;
namespace unix = protocol::transport::unix;

// An absolute time, computed anew at each call, so every connect, write and read gets ten seconds
// of its own.
protocol::Deadline soon() {
  return Clock::now() + 10s;
}

// A failed connection is recorded as a test failure and yields an empty descriptor, so the
// caller's next step fails instead of crashing on a missing value.
UniqueFd dial(const std::filesystem::path& path) {
  auto stream = unix::connect(path, soon());
  EXPECT_TRUE(stream) << stream.error().message();
  return stream ? std::move(*stream) : UniqueFd();
}

protocol::FrameResult<protocol::Response> ask(int fd, const protocol::Request& request) {
  if (auto sent = protocol::write_request(fd, request, soon()); !sent)
    return std::unexpected(sent.error());
  return protocol::read_response(fd, soon());
}

// True once the host has closed `fd` without writing anything more.
bool closed_by_host(int fd) {
  char byte;
  // The wait ends after 10,000 ms, so a host that keeps the connection open gives false instead of
  // hanging the test.
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 10'000) != 1)
    return false;
  // Unread bytes turn the close into a reset.
  ssize_t n = ::recv(fd, &byte, 1, 0);
  // Zero is an orderly end of stream. A byte received gives n = 1 and so false, because the host
  // then wrote something before closing.
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// A socket file at `path` that nobody listens on any more, as a crash leaves it.
void leave_stale_socket(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // bind creates the file, and the descriptor closes when this function returns. The file stays
  // behind with no listener, so a later connect to it is refused.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

// The constructor binds the socket before it starts the thread, so a test may dial as soon as it
// has a Served.
struct Served {
  explicit Served(ServeOptions options = {}, std::chrono::milliseconds read_timeout = 10s) {
    auto listener = bind_socket(endpoint, socket);
    EXPECT_TRUE(listener);
    auto rules = std::make_shared<protocol::host::Rules>(host_rules(host.live));
    // Set before the thread starts, because the listener shares this object.
    rules->read_timeout = read_timeout;
    thread = std::thread([this, rules, options, l = std::move(*listener)]() mutable {
      serve_listener(host.live, host.pool, rules, std::move(l), options);
    });
  }
  ~Served() {
    // Serving has to be told to end before the join can return. Host's own destructor also stops
    // the agent, but it runs only after this body, too late for the join.
    host.agent.stop();
    thread.join();
  }
  Host host;
  pellora::testing::TempDir dir;
  // Built from dir, so dir has to be declared first.
  std::filesystem::path socket = dir / "agent.sock";
  std::shared_ptr<unix::Endpoint> endpoint = unix::Endpoint::create();
  std::thread thread;
};

TEST(Listener, AnswersTwoRequestsPerConnectionThenCloses) {
  Served served;
  auto fd = dial(served.socket);
  auto hello = ask(fd.get(), protocol::Request::hello());
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->instance_id, served.host.agent.instance_id());
  EXPECT_EQ(hello->outcome.state, "read");
  EXPECT_EQ(hello->outcome.data["storageReady"], json::Value(false));
  EXPECT_EQ(hello->outcome.data["appVersion"], json::Value("0.1.15"));
  auto stale = served.host.request(protocol::OpKind::list);
  // A request naming another instance is refused with a proper response, not a broken connection.
  // It counts as the second request, after which the host closes.
  stale.instance_id = "earlier-run";
  auto refused = ask(fd.get(), stale);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->outcome.failure->category, "requestExpired");
  EXPECT_TRUE(closed_by_host(fd.get()));
  // Neither the hello nor the refused request reached the page as an event.
  EXPECT_EQ(served.host.events.count(), 0);
}

TEST(Listener, BadFramesAndIdleConnectionsCloseOnlyThemselves) {
  // The short read timeout lets the host give up on unfinished and silent connections after 300
  // ms, well within the wait in closed_by_host.
  Served served({}, 300ms);
  // A frame is a four-byte length in the machine's byte order, then the body.
  auto frame = [](std::string body) {
    std::uint32_t n = body.size();
    return std::string(reinterpret_cast<char*>(&n), 4) + body;
  };
  std::string oversized = "\x01\x00\x50\x00";  // 5 MiB announced
  // The brackets balance, so this is well-formed JSON of 400 bytes; what stands out is its nesting
  // of 200 levels.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  // Keeps the four length bytes and the first eight of the body, so the host waits for a remainder
  // that doesn't come.
  std::string half = frame(protocol::Request::hello().to_json()).substr(0, 12);
  std::vector<std::string> sends = {frame("{not json"), oversized, frame(deep), half, ""};
  // Holds the client ends open until the test ends, so a close seen below can only be the host's.
  std::vector<UniqueFd> bad;
  for (const auto& bytes : sends) {
    bad.push_back(dial(served.socket));
    // An empty entry sends nothing and leaves its connection idle.
    if (!bytes.empty()) {
      ASSERT_EQ(::send(bad.back().get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(bytes.size()));
    }
  }
  // Served meanwhile, on its own connection.
  auto good = dial(served.socket);
  auto hello = ask(good.get(), protocol::Request::hello());
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->outcome.state, "read");
  for (std::size_t i = 0; i < bad.size(); ++i)
    EXPECT_TRUE(closed_by_host(bad[i].get())) << "case " << i;
}

TEST(Listener, AConnectionWithoutASlotIsClosedUnanswered) {
  Served served({.slots = 1, .slot_wait = 100ms});
  auto first = dial(served.socket);
  ASSERT_TRUE(ask(first.get(), protocol::Request::hello()));  // holds the only slot
  auto second = dial(served.socket);
  // The write succeeds although no slot is free; the refusal shows only as a close without a
  // response.
  ASSERT_TRUE(protocol::write_request(second.get(), protocol::Request::hello(), soon()));
  EXPECT_TRUE(closed_by_host(second.get()));
  first.reset();
  // Once the first connection has ended its slot is free again.
  bool answered = false;
  // The host notices the end of the first connection in its own time. An attempt made too early
  // gets no answer, so the loop dials again until one succeeds or ten seconds have passed.
  for (auto deadline = soon(); !answered && Clock::now() < deadline;) {
    auto next = dial(served.socket);
    answered = ask(next.get(), protocol::Request::hello()).has_value();
  }
  EXPECT_TRUE(answered);
}

TEST(Listener, AStaleSocketIsReplacedAndALiveOneLeftAlone) {
  pellora::testing::TempDir dir;
  auto path = dir / "agent.sock";
  leave_stale_socket(path);
  // Each Endpoint stands for one host, so two of them in this process play two instances competing
  // for the path.
  auto endpoint = unix::Endpoint::create();
  auto listener = bind_socket(endpoint, path);
  ASSERT_TRUE(listener);
  // The leftover file refused connections, so a successful connect shows that the path now leads
  // to the new listener.
  EXPECT_TRUE(unix::connect(path, soon()));

  // A second host finds the first one alive and binds nothing.
  auto other = unix::Endpoint::create();
  EXPECT_FALSE(bind_socket(other, path));
  EXPECT_FALSE(other->listening());
  EXPECT_TRUE(unix::connect(path, soon()));
}

TEST(Listener, ASocketReplacedBetweenTheTwoLooksIsNotRemoved) {
  pellora::testing::TempDir dir;
  auto path = dir / "agent.sock";
  leave_stale_socket(path);
  std::optional<unix::SocketId> replacement;
  // The callback swaps the file while bind_socket is at work, as another host starting at that
  // moment would.
  auto listener = bind_socket(unix::Endpoint::create(), path, [&] {
    // Made before the old one goes, so that it cannot reuse its inode.
    leave_stale_socket(dir / "new.sock");
    std::filesystem::rename(dir / "new.sock", path);
    replacement = *unix::socket_id(path);
  });
  EXPECT_FALSE(listener);
  ASSERT_TRUE(replacement);
  // The identity is unchanged, so the replacement was neither deleted nor bound over.
  EXPECT_EQ(*unix::socket_id(path), *replacement);
}

// In a child running as another user: 0 when the host closed the connection unanswered.
int hello_as_other_user(const std::filesystem::path& path, const std::string& frame) {
  pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because a process that has given up root may no longer change it. The
    // child leaves through _exit throughout, so it never runs the test program's own cleanup.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      ::_exit(2);
    (void)!::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    char byte;
    ::_exit(::recv(fd, &byte, 1, 0) > 0 ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Codes from the child: 0 closed unanswered, 1 a byte arrived, 2 no connection, 3 identity not
  // changed. A child ended by a signal gives -1, so every failure differs from the expected 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Listener, AnotherUsersPeerIsRefused) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs to run as root to take another user's identity";
  Served served;
  // The folder and the socket are opened to everyone, so that the file system lets the other user
  // connect and the refusal is left to the host.
  std::filesystem::permissions(served.dir.path(), std::filesystem::perms::all);
  std::filesystem::permissions(served.socket, std::filesystem::perms::all);
  std::string body = protocol::Request::hello().to_json();
  std::uint32_t n = body.size();
  std::string frame = std::string(reinterpret_cast<char*>(&n), 4) + body;
  EXPECT_EQ(hello_as_other_user(served.socket, frame), 0);
  // The host goes on serving its own user.
  auto fd = dial(served.socket);
  EXPECT_TRUE(ask(fd.get(), protocol::Request::hello()));
}

TEST(Listener, StopEndsTheListenerAndItsConnections) {
  auto served = std::make_unique<Served>();
  auto idle = dial(served->socket);
  // The answered hello proves that the connection is being served, not merely queued. One request
  // is still allowed on it, so the host is waiting for input when the stop comes.
  ASSERT_TRUE(ask(idle.get(), protocol::Request::hello()));
  served.reset();  // stops and joins; the idle connection does not hold it up
  EXPECT_TRUE(closed_by_host(idle.get()));
}

TEST(Reveal, ExpandsTheRunningInstance) {
  Served served;
  served.host.call("agent_ready", R"({"closing":false})");
  reveal_at(served.socket, "development");  // another profile answers: nothing is sent
  reveal_at(served.socket, "production");
  auto event = served.host.events.next();
  ASSERT_TRUE(event);
  auto payload = json::parse(event->payload).value();
  EXPECT_EQ(payload["operation"]["type"], json::Value("expand"));
  EXPECT_TRUE(payload["requestId"].as_string().starts_with(served.host.agent.instance_id() + ":"));
  // Two reveals, one event: the development call, though made first, left none.
  EXPECT_EQ(served.host.events.count(), 1);
  served.host.call("agent_resolve", R"({"requestId":)" + json::write(payload["requestId"]) +
                                        R"(,"outcome":{"state":"read","data":null,"error":null}})");
}

// Covers a missing socket file and then one without a listener. Nothing is asserted; the test
// passes when both calls return.
TEST(Reveal, GivesUpWithinItsBudgetWhenNobodyListens) {
  pellora::testing::TempDir dir;
  reveal_at(dir / "agent.sock", "production", 200ms);
  leave_stale_socket(dir / "agent.sock");
  reveal_at(dir / "agent.sock", "production", 200ms);
}

}  // namespace
}  // namespace pellora::agent
