// The engineering sample's host side: the contract state with its clock, and the three lab
// commands. The process keeps one Sample (the host record holds it) from start to exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"
#include "lab/application.h"
#include "lab/contract.h"
#include "shell/call.h"
#include "shell/commands.h"

namespace pellora::lab {

class Sample {
 public:
  explicit Sample(std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now())
      : start_(start) {}

  // Milliseconds since the start instant: the clock of save deadlines.
  std::uint64_t clock() const;

  // Runs `operation` on the contract under the mutex; never wait inside it.
  template <class F>
  auto with(F&& operation) {
    std::lock_guard lock(mutex_);
    return operation(application_);
  }

 private:
  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  contract::Application application_;
};

// The lab windows that `open_lab_window` reaches; app/ supplies them from the window factory.
// Called on a pool thread: the implementation reaches the main thread itself.
class LabWindows {
 public:
  virtual ~LabWindows() = default;
  // Gives the window keyboard focus when it exists; otherwise creates it with `section`.
  virtual Status open(std::string_view label, std::string_view section) = 0;
};

// Blocking: a collapse waits here, without the lock, until the save substitute acknowledges.
Result<contract::Reply> dispatch(Sample& sample, const shell::Caller& caller,
                                 const contract::Action& action);
Result<contract::Resumed> resume_sample(Sample& sample, const shell::Caller& caller);
Status open_lab_window(LabWindows& windows, const shell::Caller& caller, const std::string& label);

void register_commands(shell::Commands& commands, Sample& sample, LabWindows& windows);

}  // namespace pellora::lab
