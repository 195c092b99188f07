#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <cstdlib>
#include <string>

#include "display.h"

namespace pellora::testing {

namespace {

struct Server {
  pid_t pid = -1;
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

Server server;

bool start_xvfb() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return false;
  pid_t pid = fork();
  if (pid == 0) {
    // The server ends with the test binary, however that ends, and holds none of its output.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    dup2(fds[1], 3);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1440x900x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  server.pid = pid;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Xvfb writes its display number once it accepts clients.
  while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
    char buffer[16];
    ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0)
      break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos)
    return false;
  setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
  return true;
}

}  // namespace

bool ensure_display() {
  static const bool ready = [] {
    const char* display = std::getenv("DISPLAY");
    return (display && *display) || start_xvfb();
  }();
  return ready;
}

bool pump_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(1000);
  }
  return true;
}

}  // namespace pellora::testing
