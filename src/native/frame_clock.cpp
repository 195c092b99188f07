// One frame clock for the process: the window's GdkFrameClock while it is mapped, else a 60 Hz
// timer. A tick that answers false stops it; a new drive replaces it. At rest nothing runs.
#include "native/desktop_state.h"

namespace pellora::native {
namespace {

constexpr guint kTimerMs = 16;  // about 60 frames a second while unmapped

struct Clock {
  GdkFrameClock* frame_clock = nullptr;  // referenced while driven
  gulong handler = 0;
  guint timer = 0;
  std::uint64_t epoch = 0;
  std::function<bool(std::uint64_t)> tick;
  std::uint64_t generation = 0;  // changes with every drive and stop
};

Clock& clock() {
  static Clock c;
  return c;
}

// Runs one tick; stops the clock when it answers false, unless the tick replaced it.
void run_tick() {
  Clock& c = clock();
  const std::uint64_t generation = c.generation;
  auto tick = c.tick;  // the tick may drive or stop the clock itself
  const bool more = tick && tick(c.epoch);
  if (!more && c.generation == generation)
    stop_clock();
}

void on_update(GdkFrameClock*, gpointer) {
  run_tick();
}

gboolean on_timer(gpointer) {
  Clock& c = clock();
  const std::uint64_t generation = c.generation;
  run_tick();
  // stop_clock has removed the source when the generation moved on.
  return c.generation == generation ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace

void stop_clock() {
  Clock& c = clock();
  ++c.generation;
  if (c.frame_clock) {
    g_signal_handler_disconnect(c.frame_clock, c.handler);
    gdk_frame_clock_end_updating(c.frame_clock);
    g_object_unref(c.frame_clock);
    c.frame_clock = nullptr;
    c.handler = 0;
  }
  if (c.timer) {
    g_source_remove(c.timer);
    c.timer = 0;
  }
  c.tick = nullptr;
}

void drive(Desktop& desktop, std::string_view label, std::uint64_t epoch,
           std::function<bool(std::uint64_t)> tick) {
  stop_clock();
  Clock& c = clock();
  c.epoch = epoch;
  c.tick = std::move(tick);
  Window* w = desktop.state().find(label);
  GdkWindow* native =
      w && gtk_widget_get_mapped(w->window) ? gtk_widget_get_window(w->window) : nullptr;
  GdkFrameClock* frame_clock = native ? gdk_window_get_frame_clock(native) : nullptr;
  if (frame_clock) {
    c.frame_clock = GDK_FRAME_CLOCK(g_object_ref(frame_clock));
    c.handler = g_signal_connect(frame_clock, "update", G_CALLBACK(on_update), nullptr);
    gdk_frame_clock_begin_updating(frame_clock);
  } else {
    c.timer = g_timeout_add(kTimerMs, on_timer, nullptr);
  }
}

}  // namespace pellora::native
