// The real program's start-up: its data root, its fatal exits and the single instance.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "../native/display.h"

namespace pellora::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Owns one forked program. `code` stays empty until waitpid has reaped the process, which tells
// the destructor whether there is still something to kill. A copy would kill the same pid from its
// own destructor, so launch hands it out in a unique_ptr.
struct Child {
  pid_t pid = -1;
  fs::path err;
  std::optional<int> code;

  // Waits for the exit until the deadline; nothing when it still runs.
  std::optional<int> wait_exit(std::chrono::seconds limit) {
    auto deadline = Clock::now() + limit;
    while (!code && Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // A death by signal is folded into the same number as shells do it: SIGKILL, signal 9,
        // gives 128 + 9 = 137, which cannot be mistaken for the 0, 1 or 101 that the tests expect.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return code;
  }
  std::string stderr_text() const {
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ~Child() {
    // A failed fork leaves pid at -1, and kill(-1) would signal every process this user may
    // signal. Once `code` is set, the pid has been reaped and the system may have given it to
    // another process.
    if (pid > 0 && !code) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Starts the program with HOME as given (unset for nothing) in `cwd`.
std::unique_ptr<Child> launch(const fs::path& cwd, const char* home,
                              std::vector<std::string> args = {}, bool display = true) {
  auto child = std::make_unique<Child>();
  // The clock count gives each launch in the same directory its own file, so a later run does not
  // truncate the text of an earlier one.
  child->err = cwd / ("stderr-" + std::to_string(Clock::now().time_since_epoch().count()));
  child->pid = fork();
  if (child->pid == 0) {
    int fd = open(child->err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes its copied output buffers. 126 and 127 keep a failed chdir and a failed exec apart
    // from the program's own codes.
    if (chdir(cwd.c_str()) != 0)
      _exit(126);
    if (home) {
      setenv("HOME", home, 1);
    } else {
      unsetenv("HOME");
    }
    unsetenv("PELLORA_TEST_RUN_ID");
    if (!display)
      unsetenv("DISPLAY");
    std::vector<char*> argv{const_cast<char*>(PELLORA_UNDER_TEST)};
    for (auto& a : args)
      argv.push_back(a.data());
    // execv finds the end of the arguments by this null entry.
    argv.push_back(nullptr);
    execv(PELLORA_UNDER_TEST, argv.data());
    _exit(127);
  }
  return child;
}

// Whether some process holds the single-instance lock of `root`.
bool lease_held(const fs::path& root) {
  int fd = open((root / "agent-host.lock").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // The non-blocking lock fails with EWOULDBLOCK only when another open file holds it. If it
  // succeeds nobody held it, and the close below drops it again. A lock file that exists but is
  // not locked therefore counts as free.
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  // The condition is tested before the clock, so one that already holds passes even with a limit
  // of zero.
  while (!done()) {
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::ensure_display())
      GTEST_SKIP() << "no X display and no Xvfb";
    // The pid and the test name keep test programs that run at the same time out of each other's
    // directories.
    dir = fs::temp_directory_path() /
          ("pellora-startup-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    // Only the path is set here. The program has to create the root itself, and the link test
    // needs the place still empty.
    root = dir / "home/Library/Application Support/Pellora/production";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path root;
};

TEST_F(Startup, AMissingOrRelativeHomeExits101AndCreatesNothing) {
  // The child runs in `dir`, where a folder named "home" does exist, so the relative value is
  // refused for being relative and not for being missing.
  for (const char* home : {static_cast<const char*>(nullptr), "home"}) {
    auto child = launch(dir, home);
    ASSERT_EQ(child->wait_exit(std::chrono::seconds(20)), 101);
    EXPECT_NE(child->stderr_text().find("Cannot locate application data"), std::string::npos)
        << child->stderr_text();
  }
  EXPECT_FALSE(fs::exists(dir / "home/Library"));
}

TEST_F(Startup, ALinkInPlaceOfTheRootExits101AndNothingIsMadeThroughIt) {
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(root.parent_path());
  // Only the last part of the path is a link and its parents are real folders. Anything the
  // program wrote under the root would turn up in "elsewhere".
  fs::create_symlink(dir / "elsewhere", root);
  auto child = launch(dir, (dir / "home").c_str());
  ASSERT_EQ(child->wait_exit(std::chrono::seconds(20)), 101);
  EXPECT_NE(child->stderr_text().find("Invalid application data directory"), std::string::npos)
      << child->stderr_text();
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST_F(Startup, ADesktopThatCannotStartLeavesItsReasonAndExits1) {
  // The second run meets the root and the error file that the first one left, and must report in
  // the same way.
  for (int run = 0; run < 2; ++run) {
    auto child = launch(dir, (dir / "home").c_str(), {}, false);
    ASSERT_EQ(child->wait_exit(std::chrono::seconds(20)), 1);
    std::ifstream in(root / "logs/startup-error.txt");
    std::stringstream reason;
    reason << in.rdbuf();
    EXPECT_FALSE(reason.str().empty());
    EXPECT_EQ(reason.str().back() == '\n', false) << "no line end";
    // The file holds the bare reason, while stderr adds the prefix and one line end. The exact
    // comparison also fails if the program prints anything else.
    EXPECT_EQ(child->stderr_text(), "Pellora startup failed: " + reason.str() + "\n");
  }
  EXPECT_FALSE(lease_held(root)) << "the lease ends with the process";
}

TEST_F(Startup, OneInstanceRunsAndAKilledOneMakesRoomForTheNext) {
  auto first = launch(dir, (dir / "home").c_str());
  // The held lease is the sign that the first instance is up; launching the others earlier would
  // leave open which of them wins.
  ASSERT_TRUE(wait_for([&] { return lease_held(root); }, std::chrono::seconds(30)))
      << first->stderr_text();
  struct stat info{};
  ASSERT_EQ(stat(root.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_directory(root / "logs"));

  for (std::vector<std::string> args :
       {std::vector<std::string>{}, std::vector<std::string>{"--autostart"},
        std::vector<std::string>{"--agent-start"}}) {
    auto second = launch(dir, (dir / "home").c_str(), args);
    EXPECT_EQ(second->wait_exit(std::chrono::seconds(20)), 0) << second->stderr_text();
  }
  EXPECT_FALSE(first->wait_exit(std::chrono::seconds(0))) << "the first instance still runs";

  kill(first->pid, SIGKILL);
  // The first process must be reaped before the next starts. Otherwise the lease_held check below
  // could see the old lock and pass without the new instance.
  ASSERT_TRUE(first->wait_exit(std::chrono::seconds(20)));
  auto next = launch(dir, (dir / "home").c_str());
  ASSERT_TRUE(wait_for([&] { return lease_held(root); }, std::chrono::seconds(30)))
      << next->stderr_text();
  EXPECT_FALSE(next->wait_exit(std::chrono::seconds(0)));
}

}  // namespace
}  // namespace pellora::app
