/*
 * Connects the lifecycle runtime to the motion service, the native watchers and the neighbouring
 * windows. The runtime is created by the first ready action, and until then other actions pass
 * through unfiltered. Presses and window changes enter through pressed and changed, while commands
 * and system actions call the runtime directly. A busy flag keeps a change notice from entering
 * the runtime in the middle of a step that drives the desktop.
 */
#include "island/lifecycle_service.h"

#include <cmath>

#include "native/watch.h"

namespace pellora::island::lifecycle {

namespace {

constexpr const char* kNotReady = "窗口尚未就绪";
constexpr const char* kNoOutsideClicks = "暂时无法监听外部点击，请按 Esc 收起便笺";

::pellora::native::Rect points(const geometry::Rect& r) {
  // Rounded to the nearest integer, not cut off: a width of 1439.6 becomes 1440, which keeps the
  // native comparison close to the real frame.
  return {static_cast<std::int32_t>(std::lround(r.x)), static_cast<std::int32_t>(std::lround(r.y)),
          static_cast<std::int32_t>(std::lround(r.width)),
          static_cast<std::int32_t>(std::lround(r.height))};
}

}  // namespace

Service::Service(motion::Motion& motion, shell::Events& events, bool agent_start, Neighbours n)
    : motion_(motion), events_(events), agent_start_(agent_start), n_(std::move(n)) {}

// The callbacks hold this service by pointer, so the runtime must not be used after the service is
// gone.
Backend Service::backend() {
  Backend b;
  b.screen = [this] { return motion_.screen(); };
  b.foreground = [](const geometry::Rect& display) -> std::optional<Cover> {
    // Whatever window is found is followed and returned, covering or not; reconcile decides
    // whether it covers the display.
    auto found = ::pellora::native::foreground(points(display));
    if (!found)
      return std::nullopt;
    ::pellora::native::follow(found->window);
    const ::pellora::native::Rect& f = found->frame;
    return Cover{
        found->pid, found->window, {double(f.x), double(f.y), double(f.width), double(f.height)}};
  };
  b.snapshot = [this] { return motion_.snapshot(); };
  b.restore = [this](const motion::Snapshot& s) { return motion_.restore(s); };
  b.visibility = [this](bool hidden) { return motion_.visibility(hidden); };
  b.handle = [this](const motion::Action& action, bool hidden) {
    return motion_.handle(action, hidden, agent_start_);
  };
  b.expanded = [this] { return motion_.expanded(); };
  b.focus_main = [this] { return motion_.focus_main(); };
  b.emit = [this](std::string_view name, std::string payload) {
    events_.emit(name, std::move(payload));
    // Neighbours learn of the hidden state with every published state, so they may be told the
    // same value twice in a row.
    if (name == "lifecycle-state" && n_.hidden_changed && runtime_)
      n_.hidden_changed(runtime_->hidden());
  };
  b.cancel_link_prompt = n_.cancel_link_prompt;
  b.dismiss_search = n_.dismiss_search;
  return b;
}

// The outside monitor refused is reported once; the island then closes by Escape alone.
pellora::Status Service::start() {
  if (auto watching = ::pellora::native::watch_presses(
          [this](const std::optional<std::string>& own) { pressed(own); });
      !watching)
    events_.emit("island-error", json::to_text(std::string(kNoOutsideClicks)));
  // Created before window changes are watched, so the first notice finds a runtime. Presses are
  // watched earlier, but pressed tolerates its absence.
  runtime_.emplace(backend());
  ::pellora::native::watch([this](bool immediate) { changed(immediate); });
  return {};
}

// Both watchers are removed before the runtime they report to is destroyed.
void Service::stop() {
  ::pellora::native::unwatch();
  ::pellora::native::unwatch_presses();
  runtime_.reset();
}

// A press in another application closes the clipboard window or the image preview first, and
// only the next one reaches the search window or the island. The search window hears of presses
// in the island and the settings window too, since those must close it even when its focus went
// elsewhere.
void Service::pressed(const std::optional<std::string>& own) {
  // Asked before the runtime check, so these windows can close on an outside press even before the
  // island is ready.
  if (!own && n_.pressed_outside && n_.pressed_outside())
    return;
  if (!runtime_)
    return;
  const bool clipboard = n_.clipboard_open && n_.clipboard_open();
  const bool search = n_.search_visible && n_.search_visible();
  const std::uint64_t marker = motion_.outside_marker();
  switch (route_press(own, clipboard, search, runtime_->hidden(), marker)) {
    case PressRoute::end_clipboard:
      if (n_.end_clipboard)
        n_.end_clipboard();
      break;
    case PressRoute::search_outside:
      if (n_.search_outside)
        n_.search_outside();
      break;
    case PressRoute::island_outside:
      // Carries the transition, one below the marker: marker 8 sends 7, and intercept later
      // accepts an outside action only if 7 + 1 still equals the marker. Marker 0 never gets here,
      // so the subtraction cannot wrap.
      events_.emit("shell-outside-click", std::to_string(marker - 1));
      break;
    case PressRoute::ignore:
      break;
  }
}

void Service::changed(bool immediate) {
  // A notice that arrives during a step is dropped, not queued, because the step's own work on the
  // windows may cause it.
  if (busy_ || !runtime_)
    return;
  busy_ = true;
  pellora::Status done;
  // Displays are refreshed first so that reconcile compares against current frames; if that fails,
  // reconcile is skipped and the error is reported.
  if (immediate)
    done = motion_.refresh_displays();
  if (done)
    done = runtime_->reconcile();
  busy_ = false;
  if (!done)
    events_.emit("island-error", json::to_text(done.error()));
}

// True means the action has been dealt with and must not go on to the motion service.
Result<bool> Service::intercept(const motion::Action& action) {
  const bool ready = std::holds_alternative<motion::action::Ready>(action.kind);
  if (ready && !runtime_) {
    if (auto started = start(); !started) {
      (void)motion_.handle({motion::action::Target{.expanded = true}}, false, agent_start_);
      (void)motion_.handle(action, false, agent_start_);
      return fail(started.error());
    }
  }
  if (!runtime_)
    return false;
  busy_ = true;
  auto verdict = runtime_->intercept(action, motion_.outside_marker());
  // Cleared before the verdict is examined, so that a failed step does not leave later changes
  // ignored.
  busy_ = false;
  if (!verdict)
    return fail(verdict.error());
  return *verdict == Intercept::swallow;
}

pellora::Status Service::system_action(std::string_view action) {
  if (!runtime_)
    return fail(kNotReady);
  busy_ = true;
  // Only "toggle" may hide an open island; another action name reveals or focuses it.
  auto done = runtime_->entry(action == "toggle");
  busy_ = false;
  return done;
}

Result<Status> Service::status() const {
  if (!runtime_)
    return fail(kNotStarted);
  return runtime_->status();
}

// Before the runtime exists there is no token to confirm, so the call is ignored. It needs no busy
// flag, because the runtime only updates and publishes its state here.
void Service::saved(std::uint64_t token) {
  if (runtime_)
    runtime_->saved(token);
}

void Service::idle() {
  if (runtime_)
    runtime_->idle();
}

pellora::Status Service::drag(bool active) {
  if (!runtime_)
    return fail(kNoRuntime);
  busy_ = true;
  auto done = runtime_->drag(active);
  busy_ = false;
  return done;
}

void Service::wake() {
  if (runtime_)
    runtime_->wake();
}

}  // namespace pellora::island::lifecycle
