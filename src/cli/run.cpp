#include "cli/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <thread>

#include "base/ids.h"
#include "base/utf8.h"
#include "cli/operation_from.h"
#include "protocol/client.h"
#include "protocol/data_base.h"
#include "protocol/frame.h"
#include "protocol/lock_file.h"
#include "protocol/peer.h"
#include "protocol/runtime.h"
#include "protocol/socket_path.h"

namespace pellora::cli {
namespace {

namespace transport = protocol::transport;
using protocol::Outcome;
using protocol::Request;
using protocol::Response;
using Clock = std::chrono::steady_clock;

RunResult local(std::string_view category, std::string_view message) {
  return {Response::transport(category, message), true};
}

constexpr std::string_view kUnknown =
    "Receipt unavailable; query the original request before retrying";

Response unknown_for(const Request& request) {
  return Response::make(request, request.instance_id,
                        Outcome::error(protocol::state::unknown, "timeout", kUnknown));
}

// "pellora" beside this executable.
Result<std::filesystem::path> own_directory_application() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return fail(protocol::SysError{error.value(), {}}.message());
  return self.parent_path() / "pellora";
}

// What an application that ended during start-up wrote in logs/startup-error.txt, when it
// wrote it after `launched_at`; an older file belongs to an earlier start.
std::string startup_error(const std::filesystem::path& data_dir,
                          std::chrono::system_clock::time_point launched_at) {
  constexpr std::size_t kMaxReason = 4096;
  auto path = data_dir / "logs" / "startup-error.txt";
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info{};
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    return {};
  auto written = std::chrono::system_clock::time_point(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec));
  // File times lag the clock by a tick; a second covers it and still tells starts apart.
  if (written + std::chrono::seconds(1) < launched_at)
    return {};
  std::string reason(kMaxReason, '\0');
  ssize_t n = ::read(file.get(), reason.data(), reason.size());
  reason.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  // The answer is one JSON line: bytes that are not UTF-8, or a character cut at the bound,
  // must not make it unreadable.
  return utf8::lossy(reason);
}

// Connects, starting the application once when nobody answers; a connected stream or the
// local failure to answer with. An application that this run started and that ends with a
// failure before it answers is reported at once, with the reason it wrote, instead of being
// waited for until the deadline.
struct Connector {
  const Cli& cli;
  const Places& places;
  std::filesystem::path socket;
  Clock::time_point deadline;
  bool launched = false;
  UniqueFd launch_lock;
  pid_t child = -1;
  std::chrono::system_clock::time_point launched_at;

  std::expected<UniqueFd, RunResult> connect() {
    for (;;) {
      auto stream = transport::unix::connect(socket, deadline);
      if (stream)
        return std::move(*stream);
      const auto& error = stream.error();
      if (error.code == ETIMEDOUT)
        return std::unexpected(local("timeout", "Application connection timed out"));
      bool missing = transport::unix::missing(error);
      if (!missing && !transport::unix::busy(error))
        return std::unexpected(local("unavailable", error.message()));
      std::string_view gave_up = "Application connection timed out";
      if (!launched && missing && !cli.request_id) {
        auto step = try_launch();
        if (!step)
          return std::unexpected(std::move(step.error()));
        if (!*step)
          gave_up = "Application is starting or closing; retry later";
      }
      if (auto failed = failed_start())
        return std::unexpected(std::move(*failed));
      if (Clock::now() >= deadline)
        return std::unexpected(local("unavailable", gave_up));
      std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, deadline - Clock::now()));
    }
  }

  // True once the application was started, false while another launcher or a starting
  // instance has to be waited out.
  std::expected<bool, RunResult> try_launch() {
    if (!launch_lock) {
      auto lock = transport::unix::lock(places.data_dir, transport::unix::kLaunchLockName);
      if (!lock)
        return false;
      launch_lock = std::move(*lock);
    }
    if (!transport::lock_host(places.data_dir))
      return false;  // the probe's handle is released at once
    auto application = places.application ? Result<std::filesystem::path>(*places.application)
                                          : own_directory_application();
    if (!application)
      return std::unexpected(local("unavailable", application.error()));
    launched_at = std::chrono::system_clock::now();
    auto started = transport::unix::launch_host(*application);
    if (!started)
      return std::unexpected(local("unavailable", started.error().message()));
    child = *started;
    launched = true;
    return true;
  }

  // The failure to answer with once the started application has ended unsuccessfully. One
  // that ends with 0 handed over to an instance that is starting (a second instance ends
  // quietly), so the wait goes on.
  std::optional<RunResult> failed_start() {
    if (child <= 0)
      return std::nullopt;
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) != child)
      return std::nullopt;
    child = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      return std::nullopt;
    std::string reason = startup_error(places.data_dir, launched_at);
    if (reason.empty())
      reason = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                 : "signal " + std::to_string(WTERMSIG(status));
    return local("unavailable", "Application failed to start: " + reason);
  }
};

RunResult exchange(const Cli& cli, protocol::Operation operation, Connector& connector) {
  auto stream = connector.connect();
  if (!stream)
    return std::move(stream.error());
  connector.launch_lock.reset();
  int fd = stream->get();
  if (auto sent = protocol::write_request(fd, Request::hello(), connector.deadline); !sent) {
    if (sent.error().kind == protocol::FrameError::Kind::timeout)
      return local("timeout", "Handshake timed out");
    return local("unavailable", sent.error().message);
  }
  auto hello = protocol::read_response(fd, connector.deadline);
  if (!hello) {
    if (hello.error().kind == protocol::FrameError::Kind::timeout)
      return local("timeout", "Handshake timed out");
    return local("unavailable", hello.error().message);
  }
  if (hello->protocol != protocol::kProtocol)
    return local("protocolMismatch", "Unsupported protocol");

  Request request;
  request.request_id = cli.request_id.value_or(hello->instance_id + ":" + new_id());
  request.instance_id = cli.instance.value_or(hello->instance_id);
  request.expires_at = cli.expires_at.value_or(protocol::now() + kExpiryMs);
  request.operation = std::move(operation);
  if (!protocol::write_request(fd, request, connector.deadline))
    return {unknown_for(request), true};
  auto answer = protocol::read_response(fd, connector.deadline);
  if (!answer)
    return {unknown_for(request), true};
  return {std::move(*answer), false};
}

}  // namespace

RunResult run(const Cli& cli, const std::function<Result<Places>()>& locate, int stdin_fd) {
  auto operation = operation_from(cli, stdin_fd);
  if (!operation)
    return local("invalidInput", operation.error());
  auto places = locate();
  if (!places)
    return local("unavailable", places.error());
  std::filesystem::path socket;
  if (places->socket) {
    socket = *places->socket;
  } else {
    auto address = transport::unix::address(places->data_dir, "production");
    if (!address)
      return local("unavailable", address.error().message());
    socket = *address;
  }
  Connector connector{cli, *places, socket, Clock::now() + places->deadline};
  return exchange(cli, std::move(*operation), connector);
}

RunResult run(const Cli& cli, const Places& places, int stdin_fd) {
  return run(cli, [&]() -> Result<Places> { return places; }, stdin_fd);
}

RunResult run_from_environment(const Cli& cli) {
  return run(cli, []() -> Result<Places> {
    auto base = protocol::data_base();
    if (!base)
      return fail(base.error());
    auto root = protocol::runtime::data_root(*base, protocol::runtime::Profile::production, {});
    if (!root)
      return fail(root.error());
    return Places{*root};
  });
}

int finish(const Cli& cli, RunResult result) {
  if (result.local && cli.request_id && result.response.request_id != *cli.request_id) {
    Request original{protocol::kProtocol, *cli.request_id, cli.instance.value_or(""),
                     cli.expires_at.value_or(0), protocol::Operation()};
    result.response = unknown_for(original);
  }
  const auto& outcome = result.response.outcome;
  bool text_mode = cli.command == "read" && cli.read_format == "text" && !cli.json;
  if (text_mode && !outcome.failure) {
    const json::Value* text = outcome.data.find("text");
    if (text && text->is_string())
      std::cout << text->as_string();
    std::cout.flush();
    return 0;
  }
  std::cout << result.response.to_json() << '\n';
  std::cout.flush();
  if (!outcome.failure)
    return 0;
  if (outcome.state == protocol::state::applied_pending_save)
    return 3;
  if (outcome.state == protocol::state::unknown)
    return 4;
  return 2;
}

}  // namespace pellora::cli
