// A whole `pellora-cli read` (connect, hello, request, answer) against a running host, beside
// `pellora-cli --version`, which only starts the program. The host is the companion's test
// stand-in with the real host half, so the figure is the companion's and the protocol's own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "table.h"

extern char** environ;

namespace pellora::bench {
namespace {

namespace fs = std::filesystem;

int run(const fs::path& program, std::vector<std::string> args,
        const std::vector<std::string>& env) {
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> copy = env;
  for (auto& e : copy)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Row> companion_rows() {
  const fs::path root =
      fs::temp_directory_path() / ("pellora-bench-cli-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "home");
  fs::create_directories(root / "bin");
  fs::copy_file(PELLORA_CLI_PATH, root / "bin/pellora-cli");
  fs::copy_file(FIXTURE_HOST_PATH, root / "bin/pellora");
  const std::vector<std::string> env{"HOME=" + (root / "home").string(), "PATH=/usr/bin:/bin"};
  const fs::path cli = root / "bin/pellora-cli";
  std::vector<Row> rows;
  // The first read starts the host; what is measured is a read against a running one.
  if (run(cli, {"read", "--id", "n1"}, env) == 0) {
    const double read_ms = best_ms(20, [&] { run(cli, {"read", "--id", "n1"}, env); });
    const double version_ms = best_ms(20, [&] { run(cli, {"--version"}, env); });
    rows.push_back({"pellora-cli read, whole", read_ms, "pellora-cli --version", version_ms, 3});
  }
  std::ifstream pid_file(root / "home/Library/Application Support/Pellora/production/fixture.pid");
  pid_t host = 0;
  if (pid_file >> host && host > 0)
    ::kill(host, SIGTERM);
  fs::remove_all(root);
  return rows;
}

const bool registered = add_suite("companion", companion_rows);

}  // namespace
}  // namespace pellora::bench
