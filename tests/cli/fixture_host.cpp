// A small stand-in application for the companion's tests: started as "pellora --agent-start",
// it takes the host lease, serves the agent socket with the real host half and answers every
// request with FIXTURE_REPLY (an outcome) or with the operation it received. FIXTURE_MODE
// "protocol2" answers the hello with another protocol; "drop" closes after reading a request;
// "fail" writes logs/startup-error.txt (FIXTURE_REASON, if set) and exits 1, "crash" aborts,
// both before listening.
// It records each start in "launches" and its pid in "fixture.pid", and ends after 20 s idle.
#include <poll.h>
#include <sys/socket.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "protocol/data_base.h"
#include "protocol/frame.h"
#include "protocol/host.h"
#include "protocol/host_lease.h"
#include "protocol/runtime.h"
#include "protocol/socket_path.h"

namespace protocol = pellora::protocol;

namespace {

volatile std::sig_atomic_t ending = 0;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void serve_special(int fd, std::string_view mode) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto hello = protocol::read_request(fd, deadline);
  if (!hello)
    return;
  auto answer = protocol::Response::make(
      *hello, "fixture", protocol::Outcome::ok("read", protocol::hello_data("production", true)));
  if (mode == "protocol2")
    answer.protocol = 2;
  protocol::write_response(fd, answer, deadline);
  (void)protocol::read_request(fd, deadline);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]) != "--agent-start")
    return 64;
  // What the launcher handed down: descriptors above 2 (the listing's own aside) and whether
  // this process leads its own session.
  int inherited = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/fd"))
    inherited += std::stoi(entry.path().filename().string()) > 2;
  inherited -= 1;
  bool own_session = ::getsid(0) == ::getpid();
  auto base = protocol::data_base();
  auto root = protocol::runtime::data_root(*base, protocol::runtime::Profile::production, {});
  std::string mode = env("FIXTURE_MODE");
  if (mode == "fail" || mode == "crash") {  // a desktop that cannot start, as the real one
    std::ofstream(*root / "launches", std::ios::app) << "launch\n";
    if (mode == "crash")
      std::abort();
    std::filesystem::create_directories(*root / "logs");
    std::string reason = env("FIXTURE_REASON");
    std::ofstream(*root / "logs/startup-error.txt")
        << (reason.empty() ? "无法连接到显示服务器" : reason);
    return 1;
  }
  auto lease = protocol::transport::HostLease::acquire(*root);
  if (!lease)
    return 1;
  std::ofstream(*root / "launches", std::ios::app) << "launch\n";
  std::ofstream(*root / "fixture.pid") << ::getpid();
  std::ofstream(*root / "started") << "inherited " << inherited << " session " << own_session;
  auto path = protocol::transport::unix::address(*root, "production");
  auto bind = [&] {
    auto bound = lease->endpoint()->bind(*path);
    if (bound || bound.error().code != EADDRINUSE)
      return bound;
    // A stand-in ended by an earlier test left its socket; holding the lease, it is stale.
    std::filesystem::remove(*path);
    return lease->endpoint()->bind(*path);
  };
  auto listener = bind();
  if (!listener)
    return 1;

  protocol::host::Receipts receipts;
  protocol::host::Rules rules;
  rules.instance_id = "fixture";
  rules.hello_data = [] { return protocol::hello_data("production", true); };
  rules.receipts = &receipts;
  std::string reply = env("FIXTURE_REPLY");
  rules.execute = [&reply](const protocol::Request& request) {
    if (!reply.empty())
      return *protocol::Outcome::read(*pellora::json::parse(reply));
    pellora::json::Object data{{"operation", *pellora::json::parse(request.operation.encode())},
                               {"text", "a\nb"}};
    return protocol::Outcome::ok("read", std::move(data));
  };
  // SIGTERM from the test ends the loop, so that the listener removes its socket file.
  struct sigaction on_term{};
  on_term.sa_handler = [](int) { ending = 1; };
  ::sigaction(SIGTERM, &on_term, nullptr);
  while (!ending) {
    pollfd p{listener->fd(), POLLIN, 0};
    int ready = ::poll(&p, 1, 20'000);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return 0;
    pellora::UniqueFd stream(::accept4(listener->fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!stream)
      continue;
    if (mode.empty())
      protocol::host::serve(stream.get(), rules);
    else
      serve_special(stream.get(), mode);
  }
  return 0;
}
