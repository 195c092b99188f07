#include "cli/run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/json.h"
#include "cli/operation_from.h"
#include "protocol/lock_file.h"
#include "support/temp_dir.h"

extern char** environ;

namespace pellora::cli {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A home with the companion and the stand-in application side by side, as in the bundle.
struct Install {
  TempDir home, bin;
  std::vector<std::string> env;
  Install(std::vector<std::string> extra = {}) : env(std::move(extra)) {
    fs::copy_file(PELLORA_CLI_PATH, bin / "pellora-cli");
    fs::copy_file(FIXTURE_HOST_PATH, bin / "pellora");
    env.push_back("HOME=" + home.path().string());
    env.push_back("PATH=/usr/bin:/bin");
  }
  ~Install() {  // the stand-in outlives its companion; end the one this test started
    std::ifstream pid(data() / "fixture.pid");
    pid_t id = 0;
    if (pid >> id && id > 0)
      ::kill(id, SIGTERM);
  }
  fs::path data() const { return home / "Library/Application Support/Pellora/production"; }
  int launches() const {
    std::ifstream in(data() / "launches");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      ++n;
    return n;
  }

  pid_t start(std::vector<std::string> args, int out) const {
    args.insert(args.begin(), (bin / "pellora-cli").string());
    std::vector<char*> argv, envp;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    auto copy = env;
    for (auto& e : copy)
      envp.push_back(strdup(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (auto* e : envp)
      free(e);
    return pid;
  }

  struct Ran {
    int status;
    std::string out;
  };
  Ran run(std::vector<std::string> args) const {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    pid_t pid = start(std::move(args), pipe_fds[1]);
    ::close(pipe_fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WEXITSTATUS(status), out};
  }
};

json::Value response_of(const std::string& out) {
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  auto v = json::parse(out);
  EXPECT_TRUE(v) << out;
  return v ? *v : json::Value();
}

TEST(Run, StartsTheApplicationOnceAndSpeaksToIt) {
  Install install;
  auto text = install.run({"read", "--id", "p", "--format", "text"});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "a\nb");
  EXPECT_EQ(install.launches(), 1);
  EXPECT_EQ(testing::read_file(install.data() / "started"), "inherited 0 session 1");

  auto json = install.run({"read", "--id", "p", "--format", "text", "--json"});
  auto response = response_of(json.out);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(response.find("instanceId")->as_string(), "fixture");
  EXPECT_TRUE(response.find("requestId")->as_string().starts_with("fixture:"));
  EXPECT_EQ(*response.find("data")->find("operation"),
            *json::parse(R"({"type":"read","id":"p","scope":"all"})"));
  EXPECT_EQ(install.launches(), 1);
}

TEST(Run, CompanionsStartedTogetherStartOneApplication) {
  Install install;
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<pid_t> pids;
  for (int i = 0; i < 4; ++i)
    pids.push_back(install.start({"status"}, null));
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ::close(null);
  EXPECT_EQ(install.launches(), 1);
}

TEST(Run, ExitStatusFollowsTheOutcome) {
  struct Case {
    const char* reply;
    int status;
  };
  const Case cases[] = {
      {R"({"state":"appliedPendingSave","data":null,"error":{"category":"x","message":"m"}})", 3},
      {R"({"state":"appliedPendingSave","data":null})", 0},
      {R"({"state":"unknown","data":null,"error":{"category":"timeout","message":"m"}})", 4},
      {R"({"state":"notApplied","data":null,"error":{"category":"conflict","message":"m"}})", 2},
  };
  for (const auto& c : cases) {
    Install install({std::string("FIXTURE_REPLY=") + c.reply});
    auto ran = install.run({"read", "--id", "p", "--format", "text"});
    EXPECT_EQ(ran.status, c.status) << c.reply << ran.out;
    if (c.status != 0) {
      EXPECT_EQ(*response_of(ran.out).find("state"), *json::parse(c.reply)->find("state"));
    }
  }
}

TEST(Run, ProtocolMismatchAndDroppedConnections) {
  Install other({"FIXTURE_MODE=protocol2"});
  auto mismatch = other.run({"status"});
  EXPECT_EQ(mismatch.status, 2);
  EXPECT_EQ(response_of(mismatch.out).find("error")->find("message")->as_string(),
            "Unsupported protocol");

  Install dropping({"FIXTURE_MODE=drop"});
  auto dropped = dropping.run({"create", "--text", "t"});
  EXPECT_EQ(dropped.status, 4);
  auto response = response_of(dropped.out);
  EXPECT_EQ(response.find("state")->as_string(), "unknown");
  EXPECT_EQ(response.find("instanceId")->as_string(), "fixture");
  EXPECT_EQ(response.find("requestId")->as_string().size(), std::string("fixture:").size() + 36);
}

// A start that fails is answered as soon as the application has ended, with the reason it
// wrote, or how it ended; never as a timeout to be retried.
TEST(Run, AFailedStartIsReportedWithItsReason) {
  struct Case {
    std::vector<std::string> env;
    const char* message;
  };
  const Case cases[] = {
      {{"FIXTURE_MODE=fail"}, "Application failed to start: 无法连接到显示服务器"},
      {{"FIXTURE_MODE=crash"}, "Application failed to start: signal 6"},
      // what it wrote is not UTF-8, or ends inside a character: still one readable JSON line
      {{"FIXTURE_MODE=fail", "FIXTURE_REASON=\xFF display \xE6\x98"},
       "Application failed to start: \uFFFD display \uFFFD"},
  };
  for (const auto& c : cases) {
    Install install(c.env);
    auto ran = install.run({"status"});
    EXPECT_EQ(ran.status, 2) << c.env.back();
    auto response = response_of(ran.out);
    const json::Value* error = response.find("error");
    ASSERT_NE(error, nullptr) << ran.out;
    EXPECT_EQ(error->find("category")->as_string(), "unavailable");
    EXPECT_EQ(error->find("message")->as_string(), c.message);
    EXPECT_EQ(install.launches(), 1);
  }
}

TEST(Run, RetriesNeverStartTheApplicationAndAnswerUnknown) {
  TempDir data;
  Cli cli;
  cli.command = "create";
  cli.request_id = "i:1";
  cli.instance = "i";
  cli.expires_at = 99;
  cli.input.text = "t";
  Places places{data.path(), data / "none.sock", data / "never-run",
                std::chrono::milliseconds(200)};
  auto result = run(cli, places);
  EXPECT_TRUE(result.local);
  EXPECT_FALSE(fs::exists(data / "agent-launch.lock"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(finish(cli, result), 4);
  auto response = response_of(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(response.find("requestId")->as_string(), "i:1");
  EXPECT_EQ(*response.find("expiresAt"), json::Value(99));
  EXPECT_EQ(response.find("error")->find("category")->as_string(), "timeout");

  // A local input failure of a retry is reported the same way: the first call may have landed.
  cli.input.text = std::string(kTextLimit + 1, 'x');
  auto too_large = run(cli, places);
  EXPECT_EQ(too_large.response.outcome.failure->category, "invalidInput");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(finish(cli, too_large), 4);
  auto retried = response_of(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(retried.find("requestId")->as_string(), "i:1");
  EXPECT_EQ(retried.find("instanceId")->as_string(), "i");
}

TEST(Run, AHeldHostLockIsWaitedOut) {
  TempDir data;
  auto held = protocol::transport::unix::lock(data.path(), "agent-host.lock");
  ASSERT_TRUE(held);
  Cli cli;
  cli.command = "status";
  Places places{data.path(), data / "none.sock", data / "never-run",
                std::chrono::milliseconds(200)};
  auto result = run(cli, places);
  EXPECT_EQ(result.response.outcome.failure->message,
            "Application is starting or closing; retry later");
  EXPECT_EQ(result.response.instance_id, "");
  EXPECT_FALSE(fs::exists(data / "never-run"));
}

}  // namespace
}  // namespace pellora::cli
