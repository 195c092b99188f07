// What the launch figures need of the machine: a private X display and session bus, programs
// started in them with their own HOME, and the memory of a process and its descendants.
// Everything started here is ended by its pid when its owner goes; single thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellora::bench {

// A started program; the destructor ends it (SIGTERM, then SIGKILL after 5 s), reaps it, and
// waits (within the same 5 s) until the processes it started have ended too.
class Child {
 public:
  // `output` receives a pipe of the program's standard output when set.
  static std::optional<Child> spawn(const std::vector<std::string>& argv,
                                    const std::vector<std::string>& env, int* output = nullptr);
  Child(Child&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  Child& operator=(Child&&) = delete;
  ~Child();
  pid_t pid() const { return pid_; }
  // Asks it to end, waits, and returns the exit status; -1 when it had to be killed.
  int stop();
  // Waits for the exit on its own; the exit status or -1.
  int wait();

 private:
  explicit Child(pid_t pid) : pid_(pid) {}
  pid_t pid_;
};

// Xvfb with openbox, and a session bus; `env` is the environment of a program run in them.
class Desktop {
 public:
  static std::optional<Desktop> start(const std::filesystem::path& scratch);
  std::vector<std::string> env(const std::filesystem::path& home) const;
  const std::string& display() const { return display_; }

 private:
  std::vector<Child> children_;
  std::string display_;
  std::string bus_;
};

// The first window mapped on a display after the watch started, seen from its own thread so
// that the moment is taken as the server reports it, whatever the caller is waiting for.
class MapWatch {
 public:
  explicit MapWatch(const std::string& display);
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;
  ~MapWatch();
  // When that window was mapped; nullopt while none has been, or when the display is not there.
  std::optional<std::chrono::steady_clock::time_point> first_map() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Reads one line from `fd` within `limit`; nullopt on end of file or time-out.
std::optional<std::string> read_line(int fd, std::chrono::milliseconds limit);

// Proportional set size of `pid` and every process below it, in kilobytes.
long tree_pss_kb(pid_t pid);
// Waits until the tree's CPU time has not moved for `quiet`, at most `limit`.
void wait_for_rest(pid_t pid, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

// Runs `argv` to its end and returns its standard output.
std::string capture(const std::vector<std::string>& argv, const std::vector<std::string>& env);

}  // namespace pellora::bench
