// The records that cross the bridge between the search window, the main window and the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/json_record.h"
#include "base/rect.h"

namespace pellora::search_window {

// The island's search button, in the main window's page coordinates (points).
using Anchor = pellora::Rect;

struct Show {
  std::uint64_t session = 0;
  std::optional<std::string> archive;

  static constexpr auto json_fields() {
    return std::tuple{json::field("session", &Show::session),
                      json::field("archive", &Show::archive)};
  }
};

namespace action {
struct Prepare {};
struct Navigate {
  std::string id;
  std::string state;
  std::uint64_t revision = 0;
  std::string query;
};
struct Restore {
  std::string id;
  std::uint64_t revision = 0;
};
}  // namespace action

// What the search window asks of the main window: an object tagged by "type", every member
// required, no other member allowed.
struct Action {
  std::variant<action::Prepare, action::Navigate, action::Restore> kind;
};
Status json_read(const json::Value& value, Action& action);
void json_write(std::string& out, const Action& action);

struct Request {
  std::uint64_t id = 0;
  std::uint64_t session = 0;
  Action action;

  static constexpr auto json_fields() {
    return std::tuple{json::field("id", &Request::id), json::field("session", &Request::session),
                      json::field("action", &Request::action)};
  }
};

// The main window's answer; other keys are ignored.
struct Outcome {
  std::optional<std::string> error;
};
Status json_read(const json::Value& value, Outcome& outcome);
void json_write(std::string& out, const Outcome& outcome);

}  // namespace pellora::search_window
