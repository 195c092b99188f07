/*
 * Keeps a session for as long as another application's window covers the display. Reconcile
 * compares the two frames, saves a snapshot and hides the island when a cover appears, and
 * restores the snapshot when it goes. Toggle and entry reveal the island within a session, and
 * intercept filters motion actions against the same hidden and temporary flags. Each change of
 * retention raises a token, which saved must match.
 */
#include "island/lifecycle.h"

#include <cmath>

namespace pellora::island::lifecycle {

namespace {

constexpr double kCoverSlack = 1;

// These actions would collapse a temporarily revealed island; intercept hides it instead. A target
// that expands is not among them.
bool is_toggle_like(const motion::Action& action) {
  using namespace motion::action;
  if (std::holds_alternative<Toggle>(action.kind) || std::holds_alternative<Outside>(action.kind))
    return true;
  const auto* target = std::get_if<Target>(&action.kind);
  return target && !target->expanded;
}

motion::Action open_action() {
  return {motion::action::Target{.expanded = true, .edge = std::nullopt}};
}

}  // namespace

// Far sides are compared, not sizes. A window starting 1 point right and 1 point wider than the
// display ends 2 points beyond it and does not cover it.
bool covers(const geometry::Rect& d, const geometry::Rect& w) {
  return std::abs(w.x - d.x) <= kCoverSlack && std::abs(w.y - d.y) <= kCoverSlack &&
         std::abs((w.x + w.width) - (d.x + d.width)) <= kCoverSlack &&
         std::abs((w.y + w.height) - (d.y + d.height)) <= kCoverSlack;
}

// While search is visible the island is not considered at all. A press in another of our windows,
// or in an unlabelled one, is ignored.
PressRoute route_press(const std::optional<std::string>& own, bool search_visible, bool hidden,
                       std::uint64_t outside_marker) {
  if (search_visible) {
    const bool closes = !own || *own == "main" || *own == "settings";
    return closes ? PressRoute::search_outside : PressRoute::ignore;
  }
  if (own || hidden || outside_marker == 0)
    return PressRoute::ignore;
  return PressRoute::island_outside;
}

// The token changes with the state, so a save confirmation asked for earlier no longer matches.
// From 4, a new cover gives 5 for "active" and 6 for "waiting-save"; saved(4) is then refused.
void Runtime::retain(const char* retention) {
  retention_ = retention;
  ++hide_token_;
}

Status Runtime::status() const {
  Status s;
  s.revision = revisions_;
  if (session_snapshot_)
    s.session = session_id_;
  s.phase = hidden_ ? "hidden" : temporary_ ? "temporary" : "normal";
  s.retention = retention_;
  s.hide_token = hide_token_;
  return s;
}

pellora::Status Runtime::publish() {
  ++revisions_;
  b_.emit("lifecycle-state", json::to_text(status()));
  return {};
}

// Safe to repeat: with the same application still covering, or with no cover and no session, it
// changes nothing.
pellora::Status Runtime::reconcile() {
  auto display = b_.screen();
  if (!display)
    return fail(display.error());
  std::optional<Cover> cover = b_.foreground(*display);
  const bool covered = cover && covers(*display, cover->frame);
  if (covered && session_snapshot_ && cover_.pid == cover->pid)
    return {};
  if (covered) {
    if (b_.cancel_link_prompt)
      b_.cancel_link_prompt();
    retain("active");
    // A second application replacing the first keeps the state from before the first.
    motion::Snapshot taken;
    if (session_snapshot_) {
      // Opening for a drag has already altered the island, so the snapshot from before the drag is
      // the one to return to.
      taken = *session_snapshot_;
    } else if (drag_snapshot_) {
      taken = std::move(*drag_snapshot_);
      drag_snapshot_.reset();
    } else {
      auto fresh = b_.snapshot();
      if (!fresh)
        return fail(fresh.error());
      taken = std::move(*fresh);
    }
    session_snapshot_ = std::move(taken);
    session_id_ = ++sessions_;
    cover_ = *cover;
    return hide();
  }
  if (!session_snapshot_)
    return {};
  if (b_.cancel_link_prompt)
    b_.cancel_link_prompt();
  retain("active");
  // The session is dropped only after a successful restore. On failure the snapshot remains and
  // the next reconcile tries again.
  PL_TRY(b_.restore(*session_snapshot_));
  session_snapshot_.reset();
  hidden_ = false;
  temporary_ = false;
  return publish();
}

// Under the full-screen window: the view is asked to save once it is hidden.
pellora::Status Runtime::hide() {
  if (b_.dismiss_search)
    PL_TRY(b_.dismiss_search());
  PL_TRY(b_.visibility(true));
  hidden_ = true;
  temporary_ = false;
  retain("waiting-save");
  return publish();
}

// Reconciles first, so the choice rests on the present cover. Without a session it is an ordinary
// toggle; within one it alternates between hidden and temporarily shown.
pellora::Status Runtime::toggle(bool focus) {
  PL_TRY(reconcile());
  if (!session_snapshot_) {
    PL_TRY(b_.handle({motion::action::Toggle{}}, hidden_));
  } else if (temporary_) {
    return hide();
  } else {
    retain("active");
    // Opened while still hidden and shown afterwards; the flags change only once both steps
    // succeed.
    PL_TRY(b_.handle(open_action(), hidden_));
    PL_TRY(b_.visibility(false));
    hidden_ = false;
    temporary_ = true;
    PL_TRY(publish());
  }
  if (!b_.expanded())
    return {};
  if (focus)
    return b_.focus_main();
  b_.emit("lifecycle-focus", "null");
  return {};
}

pellora::Status Runtime::entry(bool force) {
  // An unforced reveal of a temporary island that was collapsed meanwhile opens it again;
  // toggling would hide it under the full-screen window and still report success.
  if (!force && temporary_ && !hidden_ && !b_.expanded()) {
    PL_TRY(b_.handle(open_action(), hidden_));
    return b_.expanded() ? b_.focus_main() : pellora::Status{};
  }
  // An unforced call on an open, visible island only focuses it and never closes it.
  if (force || hidden_ || !b_.expanded())
    return toggle(true);
  return b_.focus_main();
}

Result<Intercept> Runtime::intercept(const motion::Action& action, std::uint64_t outside_marker) {
  using namespace motion::action;
  // Ready reconciles and publishes before it passes, so a view that has just loaded receives the
  // current state.
  if (std::holds_alternative<Ready>(action.kind)) {
    PL_TRY(reconcile());
    PL_TRY(publish());
  }
  const bool keeps = std::holds_alternative<Ready>(action.kind) ||
                     std::holds_alternative<ReducedMotion>(action.kind);
  if (hidden_ && !keeps)
    return Intercept::swallow;
  // The marker is one above the transition the press was reported for: 7 matches marker 8. If the
  // marker has since moved to 9, the press is stale and swallowed.
  if (const auto* outside = std::get_if<Outside>(&action.kind);
      outside && outside->transition + 1 != outside_marker)
    return Intercept::swallow;
  if (temporary_ && is_toggle_like(action)) {
    PL_TRY(hide());
    return Intercept::swallow;
  }
  return Intercept::pass;
}

// Accepted only while hidden, waiting and with the latest token, so a late or repeated
// confirmation changes nothing.
void Runtime::saved(std::uint64_t token) {
  if (!hidden_ || token != hide_token_ || retention_ != "waiting-save")
    return;
  retention_ = "unavailable";
  (void)publish();
}

void Runtime::idle() {
  if (!hidden_)
    return;
  retain("waiting-save");
  (void)publish();
}

pellora::Status Runtime::drag(bool active) {
  if (!active) {
    drag_snapshot_.reset();
    return {};
  }
  if (hidden_)
    return {};
  // Repeated drag starts keep the first snapshot, taken before the island was opened.
  if (!drag_snapshot_) {
    auto taken = b_.snapshot();
    if (!taken)
      return fail(taken.error());
    drag_snapshot_ = std::move(*taken);
  }
  return b_.handle(open_action(), hidden_);
}

void Runtime::wake() {
  retain("active");
}

}  // namespace pellora::island::lifecycle
