/*
 * Lets a quit request and the front end's announcement arrive in either order. A request that
 * comes first parks in held, and listener_ready pays it out. Once authorized, neither asks for
 * another send.
 */
#include "system_entry/exit_gate.h"

namespace pellora::system_entry {

bool ExitGate::request(bool system) {
  std::lock_guard lock(mutex_);
  if (system && phase_ != Phase::authorized)
    system_asked_ = true;
  switch (phase_) {
    case Phase::idle:
      phase_ = Phase::held;
      return false;
    case Phase::listening:
      return true;
    case Phase::held:
    case Phase::authorized:
      return false;
  }
  return false;
}

bool ExitGate::listener_ready() {
  std::lock_guard lock(mutex_);
  switch (phase_) {
    case Phase::idle:
      phase_ = Phase::listening;
      return false;
    case Phase::held:
      phase_ = Phase::listening;
      return true;
    case Phase::listening:
      // Already listening means the front end started again. Only the system's request is
      // repeated: after request(true) in idle, two listener_ready calls both answer true.
      return system_asked_;
    case Phase::authorized:
      return false;
  }
  return false;
}

void ExitGate::authorize() {
  std::lock_guard lock(mutex_);
  phase_ = Phase::authorized;
}

Phase ExitGate::phase() const {
  std::lock_guard lock(mutex_);
  return phase_;
}

bool exit_prevented(Phase phase, bool normal_mode, std::optional<std::int32_t> code,
                    bool installing) {
  bool update_restart = code == kRestartCode && installing;
  return normal_mode && phase != Phase::authorized && !update_restart;
}

}  // namespace pellora::system_entry
