/*
 * Runs programs on a private desktop and measures them from outside, through /proc and the X
 * server. Desktop::start brings up a virtual X server, a session bus and, where it can, a window
 * manager; Desktop::env builds the environment that leads other programs to them. Child::spawn
 * starts these processes and can hand back a pipe for read_line or capture to read. Memory and
 * rest are summed over a process and its descendants, looked up anew at each call. A MapWatch has
 * to exist before the program whose window it times is started.
 */
#include "launch_rig.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

extern char** environ;

namespace pellora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings themselves, so texts must stay alive and unchanged until the
// spawn call returns.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts)
    out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// A file of /proc whole, or what could be read of it: the process may end while it is read,
// and then the read fails (a stream would throw from inside its buffer).
std::string read_proc(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

// Parent and CPU ticks of every process, from /proc/<pid>/stat.
struct Stat {
  pid_t parent = 0;
  long long ticks = 0;
};

std::map<pid_t, Stat> all_stats() {
  std::map<pid_t, Stat> out;
  DIR* dir = ::opendir("/proc");
  if (!dir)
    return out;
  while (dirent* entry = ::readdir(dir)) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid <= 0)
      continue;
    const std::string text = read_proc("/proc/" + std::to_string(pid) + "/stat");
    // The process name stands in parentheses and may itself hold spaces or a parenthesis, so
    // fields are counted from the last one: 42 (a) b) S 7 leaves S 7, and the parent is 7.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    Stat stat;
    // Fields after the name: state, ppid, ... utime is the 12th, stime the 13th.
    for (int i = 1; i <= 13 && rest >> field; ++i) {
      if (i == 2)
        stat.parent = static_cast<pid_t>(std::atol(field.c_str()));
      if (i == 12 || i == 13)
        stat.ticks += std::atoll(field.c_str());
    }
    out[pid] = stat;
  }
  ::closedir(dir);
  return out;
}

// Whether a process still runs: an ended one that nobody has reaped yet counts as gone.
bool running(pid_t pid) {
  const std::string text = read_proc("/proc/" + std::to_string(pid) + "/stat");
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// The list grows while it is walked, so children of children are found too: with 7 under 5 and 9
// under 7, the root 5 gives 5, 7, 9. The root comes first even when stats lacks it, which stop()
// relies on.
std::vector<pid_t> tree(pid_t root, const std::map<pid_t, Stat>& stats) {
  std::vector<pid_t> out{root};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [pid, stat] : stats)
      if (stat.parent == out[i])
        out.push_back(pid);
  return out;
}

long long tree_ticks(pid_t root) {
  const auto stats = all_stats();
  long long sum = 0;
  for (pid_t pid : tree(root, stats))
    if (auto it = stats.find(pid); it != stats.end())
      sum += it->second.ticks;
  return sum;
}

}  // namespace

std::optional<Child> Child::spawn(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, int* output) {
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = env;
  auto arg_ptrs = pointers(args);
  auto env_ptrs = pointers(vars);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_fds[2] = {-1, -1};
  if (output) {
    // Both pipe ends close in the child at exec; only the copy that dup2 makes as descriptor 1
    // stays open, since dup2 does not carry the flag over.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
      return std::nullopt;
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed =
      posix_spawnp(&pid, arg_ptrs[0], &actions, nullptr, arg_ptrs.data(), env_ptrs.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or a reader would never see the end of the output. The
  // read end goes to the caller, who has to close it.
  if (output) {
    ::close(pipe_fds[1]);
    if (failed)
      ::close(pipe_fds[0]);
    else
      *output = pipe_fds[0];
  }
  if (failed)
    return std::nullopt;
  return Child(pid);
}

int Child::stop() {
  if (pid_ <= 0)
    return -1;
  // Its helpers outlive it briefly (a web view's processes end once they notice); the next
  // launch starts only once they are gone, so that it never shares the machine with them.
  std::vector<pid_t> helpers = tree(pid_, all_stats());
  // The first entry is the process itself, which waitpid handles below. The list is taken before
  // the signal because children get another parent once theirs has ended, and could then no longer
  // be found from pid_.
  helpers.erase(helpers.begin());
  ::kill(pid_, SIGTERM);
  // One deadline covers both waits: time the process takes to end is lost to its helpers, which
  // are waited for but not signalled.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  bool exited = true;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      exited = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Cleared so that the destructor, after an earlier stop, cannot signal a number the system has
  // since given to another process.
  pid_ = -1;
  for (pid_t helper : helpers)
    while (running(helper) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Child::wait() {
  int status = 0;
  if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
    return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Child::~Child() {
  stop();
}

struct MapWatch::State {
  Display* display = nullptr;
  int wake[2] = {-1, -1};
  std::thread thread;
  mutable std::mutex mutex;
  std::optional<Clock::time_point> mapped;
};

MapWatch::MapWatch(const std::string& display) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = XOpenDisplay(display.c_str());
  if (!s.display || ::pipe2(s.wake, O_CLOEXEC) != 0)
    return;
  // Selected and confirmed here, before the caller starts the program it watches for.
  XSelectInput(s.display, DefaultRootWindow(s.display), SubstructureNotifyMask);
  // The round trip makes sure that the server has taken the selection; True throws away events
  // queued until then.
  XSync(s.display, True);
  s.thread = std::thread([&s] {
    pollfd fds[2] = {{ConnectionNumber(s.display), POLLIN, 0}, {s.wake[0], POLLIN, 0}};
    for (;;) {
      // Xlib may already hold events in its own queue, where poll on the socket would not show
      // them, so the queue is emptied before each wait.
      while (XPending(s.display) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        // Web views map windows of their own off the screen; those bypass the window manager.
        if (event.type == MapNotify && !event.xmap.override_redirect) {
          std::lock_guard lock(s.mutex);
          s.mapped = Clock::now();
          return;
        }
      }
      if (::poll(fds, 2, -1) < 0 || fds[1].revents)
        return;
    }
  });
}

MapWatch::~MapWatch() {
  State& s = *state_;
  // The thread uses the display and the pipe, so it is woken and joined before either is closed.
  if (s.thread.joinable()) {
    (void)::write(s.wake[1], "x", 1);
    s.thread.join();
  }
  for (int fd : s.wake)
    if (fd >= 0)
      ::close(fd);
  if (s.display)
    XCloseDisplay(s.display);
}

std::optional<std::chrono::steady_clock::time_point> MapWatch::first_map() const {
  std::lock_guard lock(state_->mutex);
  return state_->mapped;
}

// limit covers the whole line, not each byte. Reading one byte at a time leaves whatever follows
// the newline in the pipe; output that ends without a newline gives nothing, even if part of a
// line came.
std::optional<std::string> read_line(int fd, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::string line;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
      continue;
    char c;
    if (::read(fd, &c, 1) != 1)
      return std::nullopt;
    if (c == '\n')
      return line;
    line += c;
  }
}

std::optional<Desktop> Desktop::start(const std::filesystem::path& scratch) {
  Desktop desktop;
  const std::vector<std::string> base{"PATH=/usr/bin:/bin", "HOME=" + scratch.string()};
  int fd = -1;
  auto server = Child::spawn(
      {"Xvfb", "-displayfd", "1", "-screen", "0", "1440x900x24", "-nolisten", "tcp", "-noreset"},
      base, &fd);
  if (!server)
    return std::nullopt;
  // Held by desktop from here on, so that a failed return further down ends the server through its
  // destructor.
  desktop.children_.push_back(std::move(*server));
  auto number = read_line(fd, std::chrono::seconds(15));
  ::close(fd);
  if (!number)
    return std::nullopt;
  desktop.display_ = ":" + *number;
  auto bus = Child::spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, base, &fd);
  if (!bus)
    return std::nullopt;
  desktop.children_.push_back(std::move(*bus));
  auto address = read_line(fd, std::chrono::seconds(15));
  ::close(fd);
  if (!address)
    return std::nullopt;
  desktop.bus_ = *address;
  // A window manager places windows as on a desktop; its absence only changes placement.
  if (auto wm = Child::spawn({"openbox", "--sm-disable"}, desktop.env(scratch)))
    desktop.children_.push_back(std::move(*wm));
  return desktop;
}

// GIO keeps to local files there: gvfs would start its daemons on the bus and mount a FUSE
// folder that outlives the scratch folder.
std::vector<std::string> Desktop::env(const std::filesystem::path& home) const {
  return {"PATH=/usr/bin:/bin",
          "HOME=" + home.string(),
          "DISPLAY=" + display_,
          "DBUS_SESSION_BUS_ADDRESS=" + bus_,
          "XDG_RUNTIME_DIR=" + (home / "run").string(),
          "NO_AT_BRIDGE=1",
          "GTK_A11Y=none",
          "GIO_USE_VFS=local",
          "GIO_USE_VOLUME_MONITOR=unix",
          "GVFS_DISABLE_FUSE=1",
          "LANG=C.UTF-8"};
}

// PSS divides a shared page among the processes that map it: 4 KB mapped by four count 1 KB in
// each, so the sum does not count them four times. A process that has ended adds nothing.
long tree_pss_kb(pid_t pid) {
  long sum = 0;
  for (pid_t member : tree(pid, all_stats())) {
    std::istringstream in(read_proc("/proc/" + std::to_string(member) + "/smaps_rollup"));
    std::string line;
    while (std::getline(in, line))
      if (line.starts_with("Pss:"))
        sum += std::atol(line.c_str() + 4);
  }
  return sum;
}

// Any change of the sum restarts the quiet time, even a drop when a process ends. Reaching limit
// returns in the same way, so the caller cannot tell the two apart.
void wait_for_rest(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  long long last = tree_ticks(pid);
  auto still_since = Clock::now();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const long long now = tree_ticks(pid);
    if (now != last) {
      last = now;
      still_since = Clock::now();
    } else if (Clock::now() - still_since >= quiet) {
      return;
    }
  }
}

std::string capture(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int fd = -1;
  auto child = Child::spawn(argv, env, &fd);
  if (!child)
    return {};
  std::string out;
  char buffer[4096];
  ssize_t n;
  // Read to the end before waiting for the exit: a child with more output than the pipe holds
  // would otherwise block, and wait() with it.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  child->wait();
  return out;
}

}  // namespace pellora::bench
