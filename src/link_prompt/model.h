// The copied-link prompt itself: what is offered, under which generation, until when. A plain
// state machine over the time and the island's edge, which its callers pass in; the runtime
// (prompt.h) owns the one instance on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/json_record.h"
#include "island/geometry.h"
#include "platform/links.h"

namespace pellora::link_prompt {

// How long an offer, or an opened side card, stays.
inline constexpr std::uint64_t kOfferMs = 5000;

enum class Phase { none, top_prompt, side_icon, side_card };
constexpr auto json_names(Phase) {
  return std::array{std::pair{Phase::none, std::string_view("none")},
                    std::pair{Phase::top_prompt, std::string_view("topPrompt")},
                    std::pair{Phase::side_icon, std::string_view("sideIcon")},
                    std::pair{Phase::side_card, std::string_view("sideCard")}};
}

enum class Click { card, dismiss, open };
constexpr auto json_names(Click) {
  return std::array{std::pair{Click::card, std::string_view("card")},
                    std::pair{Click::dismiss, std::string_view("dismiss")},
                    std::pair{Click::open, std::string_view("open")}};
}

// The payload of "link-prompt" and the answer of the prompt's commands.
struct Status {
  bool enabled = false;
  bool configuration_error = false;
  std::uint64_t generation = 0;
  Phase phase = Phase::none;
  std::string domain;
  static constexpr auto json_fields() {
    return std::tuple{json::field("enabled", &Status::enabled),
                      json::field("configurationError", &Status::configuration_error),
                      json::field("generation", &Status::generation),
                      json::field("phase", &Status::phase), json::field("domain", &Status::domain)};
  }
};

using Edge = island::geometry::Edge;

struct Model {
  std::string domain;
  std::uint64_t generation = 0;
  bool enabled = false;
  bool configuration_error = false;
  Phase phase = Phase::none;
  std::optional<platform::links::Url> url;
  std::uint64_t expires_at = 0;
  // The ticket of the newest clipboard change; only a copy with exactly this ticket is taken.
  std::uint64_t sequence = 0;

  // Withdraws whatever is offered and invalidates every ticket and status handed out.
  void close();
  // Takes a copied text for ticket `ticket`; true when the offer changed (even to nothing).
  // Main thread: the address check uses the web engine's parser.
  bool receive(std::uint64_t ticket, std::string_view text, Edge edge, std::uint64_t now);
  // A click of the page on the offer of generation `g`; the address to open, if any.
  std::optional<platform::links::Url> click(std::uint64_t g, Click action, std::uint64_t now);
  Status status() const;
};

}  // namespace pellora::link_prompt
