// The sample contract's state: one per process, kept in memory until the process ends and never
// written to disk. Not thread-safe: callers hold the sample's mutex for one operation at a time,
// never across the wait for a job's deadline. A refused operation changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "base/result.h"
#include "lab/contract.h"

namespace pellora::lab::contract {

class Application {
 public:
  // What `begin` decided: an answer now, or a save to wait for until the job's deadline.
  using Begun = std::variant<Reply, SaveJob>;

  // Acknowledgement delay of the save substitute, in milliseconds.
  std::uint64_t ack_delay = 120;

  [[nodiscard]] Result<Begun> begin(const Action& action, std::uint64_t now);
  [[nodiscard]] Result<Reply> complete(const SaveJob& job, std::uint64_t now);
  // A page (re)load: hands back the newest content and fences off everything sent before it.
  [[nodiscard]] Result<Resumed> resume();

  ViewState view() const { return {mode_, intent_, saved_revision_}; }

 private:
  Status check_collapse(const Collapse& collapse) const;

  std::optional<std::uint64_t> saved_revision_;
  std::uint64_t intent_ = 0;
  Mode mode_ = Mode::expanded;
  std::optional<SaveJob> pending_;
  std::optional<Snapshot> saved_;
};

}  // namespace pellora::lab::contract
