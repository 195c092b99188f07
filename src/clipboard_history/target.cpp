/*
 * Decides whether a paste may still go out and carries it out through the `Seat`. The waits poll
 * in short steps and give up early once the `Guard` no longer holds, so `perform` asks the guard
 * again after each of them.
 */
#include "clipboard_history/target.h"

namespace pellora::clipboard_history::target {
namespace {

constexpr int kModifierChecks = 60;
constexpr int kFocusChecks = 50;
constexpr std::chrono::milliseconds kStep{10};

}  // namespace

bool Guard::holds() const {
  if (cancelled())
    return false;
  if (current_generation && current_generation() != generation)
    return false;
  // A callback that is not set counts as holding, so only the conditions supplied are tested.
  return !change_count || change_count() == expected_count;
}

bool Target::wait_for_modifiers(Seat& seat, const Guard& guard) const {
  for (int i = 0; i < kModifierChecks; ++i) {
    if (!seat.modifiers_held())
      return true;
    if (!guard.holds())
      return false;
    seat.pause(kStep);
  }
  // One last look, because the loop ends with a pause: 60 steps of 10 ms, about 600 ms.
  return !seat.modifiers_held();
}

bool Target::wait_for_focus(Seat& seat, const Guard& guard) const {
  for (int i = 0; i < kFocusChecks; ++i) {
    if (seat.keyboard_in(window_))
      return true;
    if (!guard.holds())
      return false;
    seat.pause(kStep);
  }
  return seat.keyboard_in(window_);
}

Result<bool> Target::perform(Seat& seat, bool paste, const Guard& guard,
                             std::atomic<bool>& sending) const {
  if (!paste)
    return false;
  bool sent = false;
  if (guard.holds() && window_ != 0 && seat.usable(window_) && wait_for_modifiers(seat, guard)) {
    // The clipboard window loses the focus now; that blur must not close the session.
    sending.store(true, std::memory_order_release);
    // The order matters: activation comes before the wait for focus, and guard, modifiers and
    // focus are read again just before the keystroke, since each may have changed during the wait.
    sent = guard.holds() && !seat.modifiers_held() && seat.activate(window_) &&
           wait_for_focus(seat, guard) && guard.holds() && !seat.modifiers_held() &&
           seat.keyboard_in(window_) && seat.send_paste();
  }
  if (sent)
    return true;
  if (!guard.holds())
    return fail(kCancelledText);
  seat.copied_notice();
  return false;
}

}  // namespace pellora::clipboard_history::target
