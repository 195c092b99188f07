// The update status that the settings window shows, published with "update-state", and the
// named changes that move it. Plain values; `apply` is the one place a change takes effect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/json_record.h"

namespace pellora::updates {

// Where a failure leads depends on the step: a failed check ends in error, a failed download
// returns to available, and a failed installation returns to ready.
enum class Phase {
  idle,
  checking,
  current,
  available,
  downloading,
  ready,
  preparing,
  installing,
  error
};

// The unnamed parameter only selects the overload. The array is written by hand, so a new
// enumerator needs its pair here as well.
constexpr auto json_names(Phase) {
  return std::array{std::pair{Phase::idle, "idle"},
                    std::pair{Phase::checking, "checking"},
                    std::pair{Phase::current, "current"},
                    std::pair{Phase::available, "available"},
                    std::pair{Phase::downloading, "downloading"},
                    std::pair{Phase::ready, "ready"},
                    std::pair{Phase::preparing, "preparing"},
                    std::pair{Phase::installing, "installing"},
                    std::pair{Phase::error, "error"}};
}

// `version`, `notes` and `bytes` describe one release and are set together by Available and
// cleared together by Current. `error` outlives its phase: it stays until Checking, Downloading or
// Preparing clears it, or another failure replaces it.
struct Status {
  Phase phase = Phase::idle;
  std::optional<std::string> version;
  std::string notes;
  std::uint64_t bytes = 0;
  std::uint64_t downloaded = 0;
  std::string error;
  bool automatic = true;
  bool configuration_error = false;

  // The keys are the published names; `configurationError` differs from its member's spelling. A
  // new member is not published until it is listed here.
  static constexpr auto json_fields() {
    return std::tuple{json::field("phase", &Status::phase),
                      json::field("version", &Status::version),
                      json::field("notes", &Status::notes),
                      json::field("bytes", &Status::bytes),
                      json::field("downloaded", &Status::downloaded),
                      json::field("error", &Status::error),
                      json::field("automatic", &Status::automatic),
                      json::field("configurationError", &Status::configuration_error)};
  }
  // Memberwise, so a new member takes part in the comparison without a change here.
  bool operator==(const Status&) const = default;
};

// "updates.json": automatic checks on or off, and when the last check started (Unix seconds).
struct Preferences {
  bool automatic = true;
  // 0 stands for no known check; it is also what `set_automatic` writes when there are no
  // preferences in memory.
  std::uint64_t last_check = 0;

  static constexpr auto json_fields() {
    return std::tuple{json::field("automatic", &Preferences::automatic),
                      json::field("lastCheck", &Preferences::last_check)};
  }
  bool operator==(const Preferences&) const = default;
};

namespace change {
struct Checking {};
struct Current {};
struct Available {
  std::string version;
  std::string notes;
  std::uint64_t bytes = 0;
};
struct Error {
  std::string text;
};
struct Downloading {};
// Carries the running total, not an increment: after 1000 and then 1500, the status shows 1500.
struct Progress {
  std::uint64_t downloaded = 0;
};
struct Ready {
  // Written to `downloaded`, not to `bytes`, so the count ends on the package's size even if no
  // Progress reported the last part.
  std::uint64_t size = 0;
};
struct DownloadFailed {
  std::string text;
};
struct Preparing {};
struct Installing {};
struct InstallFailed {
  std::string text;
};
// Also clears the configuration error, so publish it only once the switch has been stored.
struct Automatic {
  bool enabled = false;
};
}  // namespace change

using Change =
    std::variant<change::Checking, change::Current, change::Available, change::Error,
                 change::Downloading, change::Progress, change::Ready, change::DownloadFailed,
                 change::Preparing, change::Installing, change::InstallFailed, change::Automatic>;

// Applies one change; fields it does not name keep their values.
void apply(Status& status, const Change& change);

}  // namespace pellora::updates
