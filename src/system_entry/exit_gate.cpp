#include "system_entry/exit_gate.h"

namespace pellora::system_entry {

bool ExitGate::request() {
  std::lock_guard lock(mutex_);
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
  bool held = phase_ == Phase::held;
  if (phase_ == Phase::idle || held)
    phase_ = Phase::listening;
  return held;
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
