/*
 * Builds the clipboard window and the seat through which a paste reaches the desktop. The seat
 * turns each question into a step on the main thread and waits for its answer; only the notice is
 * posted without waiting. The window gets the capture service as a set of callbacks, so it reads
 * the current state at each call.
 */
#include "app/clipboard_window_wiring.h"

#include <future>
#include <thread>

#include "app/window_factory.h"
#include "native/paste.h"

namespace pellora::app {
namespace {

// The desktop as the paste sees it, from the reader thread: each check is one step on the
// main thread, so a worker never touches the toolkit itself.
class DesktopSeat final : public clipboard_history::target::Seat {
 public:
  explicit DesktopSeat(native::Desktop& desktop) : desktop_(desktop) {}

  bool in_front(std::uint64_t window) override {
    return ask([=] { return native::paste::active_window() == window; });
  }
  // The application's own windows don't count, so a paste can't be aimed back at one of them.
  bool usable(std::uint64_t window) override {
    return ask([&, window] {
      return native::paste::alive(window) && !native::paste::ours(desktop_, window);
    });
  }
  bool modifiers_held() override {
    return ask([] { return native::paste::modifiers_held(); });
  }
  // Our window is hidden first, in the same main-thread step, so that it is out of the way when
  // the target is activated. The result of hiding is ignored; the answer is that of the
  // activation.
  bool activate(std::uint64_t window) override {
    return ask([&, window] {
      (void)desktop_.hide(clipboard_history::window::kLabel);
      return native::paste::activate(window);
    });
  }
  bool keyboard_in(std::uint64_t window) override {
    // Both conditions are read in one step, so no other main-thread job runs between them.
    return ask([=] {
      return native::paste::active_window() == window && native::paste::holds_keyboard(window);
    });
  }
  bool send_paste() override {
    return ask([] { return native::paste::send_paste(); });
  }
  void copied_notice() override {
    // Not waited for: the job uses `this` later, so the seat must still exist when the main loop
    // gets to it.
    desktop_.post(
        [this] { native::paste::notice(desktop_, clipboard_history::target::kCopiedText); });
  }
  // Sleeps on the calling thread, so the main loop keeps running between the checks.
  void pause(std::chrono::milliseconds span) override { std::this_thread::sleep_for(span); }

 private:
  template <class F>
  bool ask(F fn) {
    try {
      // `fn` may refer to the caller's locals because the caller waits here for the answer. When
      // the loop has ended, the answer is false, so a check counts as not met and an action as not
      // done.
      return call_on_main(desktop_, fn);
    } catch (const std::future_error&) {
      return false;  // the main loop has ended
    }
  }
  native::Desktop& desktop_;
};

}  // namespace

void start_clipboard_window(Services& services) {
  clipboard_history::Service& capture = *services.capture;
  // Made before the window, which is given a reference to it; the seat must therefore outlive the
  // window.
  services.clipboard_seat = std::make_unique<DesktopSeat>(*services.desktop);
  services.clipboard_window = std::make_unique<clipboard_history::window::ClipboardWindow>(
      clipboard_history::window::Neighbours{
          .desktop = *services.desktop,
          .pool = services.pool,
          .store = *services.store,
          .lease = *services.updates.update_lease(),
          .history = capture.history(),
          .seat = *services.clipboard_seat,
          .capture = {
              .accepting = [&capture] { return capture.accepting(); },
              .generation = [&capture] { return capture.generation(); },
              .enqueue =
                  [&capture](clipboard_history::job::Use use) {
                    return capture.enqueue(std::move(use));
                  },
              .change_count = [&capture]() -> std::uint64_t {
                return capture.clipboard().sequence();
              },
              .history_lock = [&capture] { return std::unique_lock(capture.history_lock()); }},
          .create_window = [&services] {
            return create_window_route(services, clipboard_history::window::kLabel, "appearance");
          }});
  // Hands over the last known state, since the island may have reported it before this window
  // existed.
  services.clipboard_window->backdrop_changed(services.island_light);
  services.clipboard_window->register_commands(services.commands);
}

}  // namespace pellora::app
