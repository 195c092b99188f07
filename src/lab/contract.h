// The records of the sample contract as they cross the bridge. Every key is written, in the
// declared order, absent values as null; readers refuse unknown, missing and repeated keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/json_record.h"
#include "base/result.h"

namespace pellora::lab::contract {

// The largest integer a page's number holds exactly: 2^53 - 1.
inline constexpr std::uint64_t kMaxExact = 9007199254740991ULL;

struct Snapshot {
  std::uint32_t schema_version = 0;
  std::string page_id;
  std::uint64_t revision = 0;
  std::string title;
  std::string text;

  bool operator==(const Snapshot&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("schemaVersion", &Snapshot::schema_version),
                      json::field("pageId", &Snapshot::page_id),
                      json::field("revision", &Snapshot::revision),
                      json::field("title", &Snapshot::title), json::field("text", &Snapshot::text)};
  }
};
Status json_read(const json::Value& v, Snapshot& out);
void json_write(std::string& out, const Snapshot& snapshot);

struct Expand {
  std::uint64_t intent = 0;
};

struct Collapse {
  std::uint64_t intent = 0;
  std::string request_id;
  Snapshot snapshot;
};

// The argument of `dispatch`, tagged by "type".
struct Action {
  std::variant<Expand, Collapse> value;

  std::uint64_t intent() const;
};
Status json_read(const json::Value& v, Action& out);
void json_write(std::string& out, const Action& action);

enum class Mode { expanded, collapsed };
constexpr auto json_names(Mode) {
  return std::array{std::pair{Mode::expanded, "expanded"}, std::pair{Mode::collapsed, "collapsed"}};
}

struct ViewState {
  Mode mode = Mode::expanded;
  std::uint64_t intent = 0;
  std::optional<std::uint64_t> saved_revision;

  bool operator==(const ViewState&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("mode", &ViewState::mode),
                      json::field("intent", &ViewState::intent),
                      json::field("savedRevision", &ViewState::saved_revision)};
  }
};

enum class ReplyOutcome { saved, expanded, stale, failed };
constexpr auto json_names(ReplyOutcome) {
  return std::array{
      std::pair{ReplyOutcome::saved, "saved"}, std::pair{ReplyOutcome::expanded, "expanded"},
      std::pair{ReplyOutcome::stale, "stale"}, std::pair{ReplyOutcome::failed, "failed"}};
}

struct Reply {
  ReplyOutcome outcome = ReplyOutcome::stale;
  ViewState state;
  std::optional<std::string> request_id;
  std::optional<std::string> page_id;
  std::optional<std::uint64_t> revision;

  bool operator==(const Reply&) const = default;
  static constexpr auto json_fields() {
    return std::tuple{json::field("outcome", &Reply::outcome), json::field("state", &Reply::state),
                      json::field("requestId", &Reply::request_id),
                      json::field("pageId", &Reply::page_id),
                      json::field("revision", &Reply::revision)};
  }
};

struct Resumed {
  std::optional<Snapshot> snapshot;
  ViewState state;

  static constexpr auto json_fields() {
    return std::tuple{json::field("snapshot", &Resumed::snapshot),
                      json::field("state", &Resumed::state)};
  }
};

// An accepted collapse waiting for the save substitute; `deadline` is on the host clock.
struct SaveJob {
  std::string request_id;
  Snapshot snapshot;
  std::uint64_t intent = 0;
  std::uint64_t deadline = 0;

  bool operator==(const SaveJob&) const = default;
};

}  // namespace pellora::lab::contract
