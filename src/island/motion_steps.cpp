// The motion service's steps for visibility, displays, appearance, window settings, snapshots
// and the copied-link card.
#include "base/json_record.h"
#include "island/motion.h"

namespace pellora::island::motion {
namespace {

namespace desk = ::pellora::native;

constexpr const char* kMain = "main";
constexpr const char* kMissing = "Motion not initialized";

}  // namespace

Status Motion::visibility(bool hidden) {
  if (hidden) {
    if (hooks_.link_edge)
      hooks_.link_edge(std::nullopt);
    if (hooks_.cancel_link_prompt)
      hooks_.cancel_link_prompt();
  }
  Locked lock(*this);
  if (!controller_)
    return fail(kMissing);
  Controller& c = *controller_;
  set_visibility(c, hidden);
  if (hidden) {
    desk::stop_clock();
    return desktop_.hide(kMain);
  }
  PL_TRY(present_locked(c, true));
  return desktop_.show(kMain);
}

Status Motion::refresh_displays() {
  auto list = native::displays(desktop_);
  if (!list)
    return fail(list.error());
  Locked lock(*this);
  if (!controller_)
    return fail(kMissing);
  Controller& c = *controller_;
  const Theme system = system_theme();
  if (motion::refresh_displays(c, std::move(*list), Preferences::from_bits(desk::preferences()),
                               system))
    desk::stop_clock();
  events_.emit("appearance-system-theme", json::to_text(system));
  PL_TRY(present_locked(c, true));
  start_clock_locked(c);
  return {};
}

Status Motion::apply_appearance(const Appearance& appearance, bool force) {
  Locked lock(*this);
  if (!controller_)
    return fail(kMissing);
  Controller& c = *controller_;
  const Controller before = c;
  auto changed = motion::apply_appearance(c, appearance, force, system_theme());
  if (!changed)
    return fail(changed.error());
  if (!*changed)
    return {};
  if (auto shown = present_locked(c, true); !shown) {
    c = before;
    (void)present_locked(c, true);
    return shown;
  }
  start_clock_locked(c);
  return {};
}

Result<WindowControls> Motion::window_controls() {
  Locked lock(*this);
  if (!controller_)
    return fail("窗口尚未就绪");
  return motion::window_controls(*controller_);
}

Result<std::pair<Controller, std::uint64_t>> Motion::configure_window(const WindowChange& change) {
  Locked lock(*this);
  if (!controller_)
    return fail("主窗口尚未就绪");
  Controller& c = *controller_;
  Controller copy = c;
  PL_TRY(motion::configure_window(c, change));
  if (hooks_.cancel_link_prompt)
    hooks_.cancel_link_prompt();
  if (auto shown = present_locked(c, true); !shown) {
    c = copy;
    (void)present_locked(c, true);
    return fail(shown.error());
  }
  return std::pair{std::move(copy), c.transition_id};
}

Status Motion::roll_back(const Controller& copy, std::uint64_t transition) {
  Locked lock(*this);
  if (!controller_ || controller_->transition_id != transition)
    return {};  // something moved the island since: its new place wins
  restore_window_geometry(*controller_, copy);
  return present_locked(*controller_, true);
}

Result<Snapshot> Motion::snapshot() {
  Locked lock(*this);
  if (!controller_)
    return fail(kMissing);
  return take_snapshot(*controller_);
}

Status Motion::restore(const Snapshot& snapshot) {
  auto list = native::displays(desktop_);
  if (!list)
    return fail(list.error());
  {
    Locked lock(*this);
    if (!controller_)
      return fail(kMissing);
    controller_ = restored(*controller_, snapshot, std::move(*list));
  }
  return visibility(false);
}

Result<bool> Motion::link_card(bool show) {
  Locked lock(*this, std::try_to_lock);
  if (!lock.owns())
    return false;  // busy, perhaps further up this thread's stack: the prompt retries
  if (!controller_)
    return fail(kMissing);
  Controller& c = *controller_;
  if (set_link_card(c, show)) {
    PL_TRY(present_locked(c, true));
    if (!c.hidden)
      start_clock_locked(c);
  }
  return true;
}

std::optional<WindowMemory> Motion::current_window_memory() {
  Locked lock(*this);
  if (!controller_)
    return std::nullopt;
  return controller_->memory();
}

bool Motion::expanded() {
  Locked lock(*this);
  return controller_ && controller_->expanded;
}

Result<geometry::Rect> Motion::screen() {
  Locked lock(*this);
  if (!controller_)
    return fail(kMissing);
  return controller_->frame;
}

Result<Layout> Motion::layout() {
  std::lock_guard lock(layout_mutex_);
  if (!layout_)
    return fail("Start with --poc-01 to use the island prototype");
  return *layout_;
}

}  // namespace pellora::island::motion
