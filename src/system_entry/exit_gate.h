// The save-and-exit gate: one phase byte behind its own mutex. A quit request becomes
// "storage-exit-request" to the main window once its front end listens; only an authorized
// exit (after the island saved, or for an update restart) lets the process end.
//
// Thread-safe; the mutex is held only to read or change the phase, and the methods answer
// whether the caller must now send the request, which it does after the lock is released.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace pellora::system_entry {

enum class Phase : std::uint8_t {
  idle = 0,        // the front end doesn't listen yet, nothing requested
  held = 1,        // a request came first; it is sent when the front end is ready
  listening = 2,   // every request is sent at once
  authorized = 3,  // final: the next exit or termination passes
};

// The shell's exit code for a restart; it passes only while an update installs.
inline constexpr std::int32_t kRestartCode = 2147483647;

class ExitGate {
 public:
  // A quit request: true when the request is to be sent now. `system` marks the system's own
  // termination request (a signal), which outlasts the front end it was sent to.
  bool request(bool system = false);
  // The main window's front end listens: true when a request is to be sent now, a held one, or
  // the system's after the front end it was sent to has been replaced (its web process ended
  // with the same signal, say).
  bool listener_ready();
  void authorize();
  Phase phase() const;

 private:
  mutable std::mutex mutex_;
  Phase phase_ = Phase::idle;
  bool system_asked_ = false;
};

// Whether an exit request of the shell is held back (and turned into a quit request).
bool exit_prevented(Phase phase, bool normal_mode, std::optional<std::int32_t> code,
                    bool installing);

}  // namespace pellora::system_entry
