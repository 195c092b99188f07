// Sessions of the clipboard window: the hot key, the show sequence, closing and the blur.
#include <future>
#include <limits>
#include <thread>

#include "clipboard_history/window.h"
#include "clipboard_history/window_geometry.h"
#include "native/paste.h"
#include "native/surfaces.h"

namespace pellora::clipboard_history::window {
namespace {

using Clock = std::chrono::steady_clock;
// A press within this time of the last one steps through the list instead of closing it.
constexpr auto kAdvanceWindow = std::chrono::seconds(1);
constexpr auto kHideDelay = std::chrono::milliseconds(110);
constexpr const char* kOpenFailedText = "剪贴板历史窗口无法打开，请重试";

Flag fresh_flag() {
  return std::make_shared<std::atomic<bool>>(false);
}

}  // namespace

// A press opens a closed window, advances an open one, or closes it. Each advance restarts the
// one-second span: presses at 0, 0.8 and 1.6 seconds open and advance twice, and one at 3 seconds
// closes. While a use is busy a press closes. The lock is dropped before open_session and `close`,
// which take it themselves.
void ClipboardWindow::toggle() {
  if (n_.capture.accepting && !n_.capture.accepting())
    return;
  std::unique_lock lock(mutex_);
  const auto now = Clock::now();
  if (!state_.open) {
    lock.unlock();
    open_session();
    return;
  }
  if (!state_.busy && state_.last_toggle && now - *state_.last_toggle < kAdvanceWindow) {
    state_.last_toggle = now;
    // Stops at the largest value, since wrapping would give 0, the count of a fresh session.
    if (state_.advance < std::numeric_limits<std::uint32_t>::max())
      ++state_.advance;
    const Session advanced{state_.session, state_.advance};
    lock.unlock();
    n_.desktop.emit_to(kLabel, "clipboard-advance", json::to_text(advanced));
    return;
  }
  const std::uint64_t session = state_.session;
  lock.unlock();
  close(session);
}

void ClipboardWindow::open_session() {
  // The window in front now is the paste target; our own windows are never pasted into.
  const std::uint64_t front = pellora::native::paste::active_window();
  const bool ours = front != 0 && pellora::native::paste::ours(n_.desktop, front);
  const bool clipboard_key = n_.desktop.has_window(kLabel) && n_.desktop.focused(kLabel);
  std::optional<std::pair<double, double>> pointer;
  if (auto at = pellora::native::pointer(n_.desktop))
    pointer = std::pair{at->x, at->y};

  std::string return_to;
  for (const auto& label : n_.desktop.labels()) {
    if (ours && label != kLabel && n_.desktop.focused(label))
      return_to = label;
  }

  std::unique_lock lock(mutex_);
  std::shared_ptr<const target::Target> target = state_.target;
  // When the clipboard window itself has the keys, the window in front says nothing about the
  // target, so the earlier target and `return_to` are kept. Window 0 stands for one of our own.
  if (!clipboard_key) {
    target = std::make_shared<target::Target>(ours ? 0 : front);
    state_.return_to = return_to;
  }
  // The old flag is raised before it is replaced: work of the previous session holds that flag and
  // sees the cancel, while the new session starts with a clear one.
  state_.cancel->store(true, std::memory_order_release);
  state_.cancel = fresh_flag();
  // A new number makes work still queued for the earlier session fail its `current` or `closed`
  // test.
  state_.session += 1;
  state_.open = true;
  state_.shown = false;
  state_.left = false;
  state_.busy = false;
  state_.target = target;
  state_.last_toggle = Clock::now();
  state_.advance = 0;
  const std::uint64_t session = state_.session;
  lock.unlock();

  n_.desktop.post([this, session] {
    if (current(session))
      shown_slot_ = session;
  });
  // Runs on the pool because the sequence waits for the main thread and for the page, and this
  // function must not block on either.
  n_.pool.run([this, session, target, pointer] { show_sequence(session, target, pointer); });
}

// There is no caret query on this desktop, so the window opens at the pointer.
void ClipboardWindow::show_sequence(std::uint64_t session,
                                    std::shared_ptr<const target::Target> target,
                                    std::optional<std::pair<double, double>> pointer) {
  if (!current(session))
    return;
  if (!target_still_focused(target)) {
    close(session);
    return;
  }
  pellora::Status shown;
  {
    std::lock_guard show(show_lock_);
    // Checked again after the wait for show_lock_, so a sequence overtaken by a newer opening does
    // not move the window.
    if (!current(session))
      return;
    shown = pointer ? present(session, *pointer) : fail("无法取得展开位置");
  }
  // Waits after show_lock_ is released, so a page slow to answer does not keep a newer opening
  // from being placed.
  if (shown && !await_page(session))
    shown = fail("剪贴板历史页面没有响应");
  if (!shown) {
    close(session);
    n_.desktop.emit_to("main", "island-error", json::to_text(std::string(kOpenFailedText)));
  }
}

pellora::Status ClipboardWindow::present(std::uint64_t session, std::pair<double, double> anchor) {
  pellora::Status placed;
  try {
    placed = call_on_main(n_.desktop, [&]() -> pellora::Status {
      if (!n_.desktop.has_window(kLabel) && n_.create_window)
        PL_TRY(n_.create_window());
      // The page loads at the first opening and asks for its session once it listens.
      PL_TRY(n_.desktop.load(kLabel));
      auto screens = pellora::native::screens(n_.desktop);
      if (!screens)
        return fail(screens.error());
      const Placed at = initial_place(areas_of(*screens), anchor.first, anchor.second);
      PL_TRY(n_.desktop.place(kLabel, {at.x, at.y, at.width, at.height}));
      return lay_plane(std::pair{at.width, at.height});
    });
  } catch (const std::future_error&) {
    return fail("窗口定位已中断");
  }
  PL_TRY(placed);
  std::unique_lock lock(mutex_);
  // With the page not yet listening, no event is sent; `ready` will return the session. Both look
  // at the state under mutex_, so the page learns of the opening one way or the other.
  if (!(state_.open && state_.session == session && state_.ready))
    return {};
  const Session show{state_.session, state_.advance};
  lock.unlock();
  n_.desktop.emit("clipboard-show", json::to_text(show));
  return {};
}

// Also true when the session has closed or been replaced, so false means that the deadline passed
// with the session still waiting.
bool ClipboardWindow::await_page(std::uint64_t session) {
  std::unique_lock lock(mutex_);
  return page_heard_.wait_for(lock, n_.page_deadline, [&] {
    return state_.ready || !(state_.open && state_.session == session);
  });
}

bool ClipboardWindow::window_focused() {
  try {
    return call_on_main(
        n_.desktop, [&] { return n_.desktop.has_window(kLabel) && n_.desktop.focused(kLabel); });
  } catch (const std::future_error&) {
    return false;
  }
}

// No target, or window 0, leaves nothing to lose and passes. The clipboard window's own focus
// counts too, and is asked last because it takes a trip to the main thread.
bool ClipboardWindow::target_still_focused(const std::shared_ptr<const target::Target>& target) {
  if (!target || target->window() == 0 || n_.seat.in_front(target->window()))
    return true;
  return window_focused();
}

// Ends the session if it is still the latest; an older id does nothing. `give_back` is false when
// the user has moved on, so the focus is not pulled back to `return_to`.
void ClipboardWindow::close(std::uint64_t session, bool give_back) {
  std::string return_to;
  {
    std::lock_guard lock(mutex_);
    if (session != state_.session)
      return;
    state_.open = false;
    state_.cancel->store(true, std::memory_order_release);
    if (give_back)
      return_to = state_.return_to;
  }
  page_heard_.notify_all();
  // Evaluated afresh in each posted step. Reopening within the 110 milliseconds raises the session
  // number, so the pending hide does nothing.
  auto closed = [this, session] {
    std::lock_guard lock(mutex_);
    return state_.session == session && !state_.open;
  };
  n_.desktop.post([this, closed] {
    if (closed())
      shown_slot_ = 0;
  });
  n_.desktop.emit_to(kLabel, "clipboard-hide", json::to_text(Session{session, 0}));
  // The view fades out meanwhile; a new opening within the delay keeps the window up.
  n_.pool.run([this, closed, return_to] {
    std::this_thread::sleep_for(kHideDelay);
    n_.desktop.post([this, closed, return_to] {
      if (!closed())
        return;
      // Focused while the clipboard window still has the keys, so the window manager never
      // hands them to the program behind.
      if (!return_to.empty() && n_.desktop.focused(kLabel) && n_.desktop.visible(return_to))
        (void)n_.desktop.focus(return_to);
      (void)n_.desktop.hide(kLabel);
    });
  });
}

void ClipboardWindow::cancel() {
  std::uint64_t session = 0;
  {
    std::lock_guard lock(mutex_);
    session = state_.session;
  }
  close(session, false);
}

bool ClipboardWindow::pressed_outside() {
  if (shown_slot_ == 0)
    return false;
  cancel();
  return true;
}

void ClipboardWindow::blurred() {
  std::unique_lock lock(mutex_);
  // Focus shifts before `confirm` has recorded the window as shown are part of opening it, and do
  // not close it.
  if (!state_.open || !state_.shown)
    return;
  // A paste being sent moves the focus to the target itself. `use` sets `busy` and a fresh
  // `sending` flag in one locked step, so testing `busy` first means the flag read belongs to this
  // use.
  if (state_.busy && state_.sending->load(std::memory_order_acquire))
    return;
  const std::uint64_t session = state_.session;
  lock.unlock();
  // The focus is asked for again, since it may have returned by the time the blur is handled.
  if (n_.desktop.has_window(kLabel) && !n_.desktop.focused(kLabel))
    close(session, false);
}

// True just for the moment of the call, which is why slow commands ask again before they answer.
// It locks mutex_, so the caller must not hold it.
bool ClipboardWindow::current(std::uint64_t session) {
  std::lock_guard lock(mutex_);
  return state_.open && state_.session == session;
}

std::optional<std::uint64_t> ClipboardWindow::material_session() {
  std::lock_guard lock(mutex_);
  if (!state_.open)
    return std::nullopt;
  return state_.session;
}

// Blocks without a time limit until the running use gives its slot back; called from within a use,
// it would wait for itself.
void ClipboardWindow::finish_operations() {
  std::unique_lock lock(use_mutex_);
  use_done_.wait(lock, [this] { return !using_; });
}

}  // namespace pellora::clipboard_history::window
