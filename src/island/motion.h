// The motion service: the island controller behind its lock, with the steps that change it and
// present the result on the desktop. Built by the application for the "main" window.
//
// Every operation runs on the main thread and holds the lock for its whole duration, except
// current_window_memory(), which the settings save reads from the blocking pool. Events leave
// after the layout lock is released. A failed operation leaves the controller as the rules say.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/main_queue.h"
#include "base/result.h"
#include "island/action.h"
#include "island/bridge.h"
#include "island/layout.h"
#include "island/snapshot.h"
#include "island/startup.h"
#include "island/window_settings.h"
#include "shell/events.h"

namespace pellora::island::motion {

// Calls into neighbours that sit further down the start-up order; each may be left empty.
struct Hooks {
  std::function<void()> cancel_link_prompt;
  // The edge of a visible, collapsed, docked island after each presentation (or none).
  std::function<void(std::optional<geometry::Edge>)> link_edge;
  std::function<void()> close_preview;  // the island just collapsed
  std::function<void(bool expanded)> expansion_changed;
  std::function<void(Material, bool light)> backdrop_changed;
};

class Motion {
 public:
  Motion(::pellora::native::Desktop& desktop, shell::Events& events, Hooks hooks = {});

  // Builds the controller (again, when the main window is created again) and presents it.
  Status initialize(std::optional<WindowMemory> memory, std::optional<Appearance> appearance,
                    bool agent_start, bool hidden);
  // The main-thread body of motion_action.
  Status handle(const Action& action, bool hidden, bool agent_start);
  Status visibility(bool hidden);
  Status refresh_displays();
  Status apply_appearance(const Appearance& appearance, bool force);

  Result<WindowControls> window_controls();
  // Applies a change and presents it; answers the copy to restore when saving fails, with the
  // transition it was made at.
  Result<std::pair<Controller, std::uint64_t>> configure_window(const WindowChange& change);
  // Puts the copy back when nothing moved the island since the change.
  Status roll_back(const Controller& copy, std::uint64_t transition);

  // Lab level 01: places the island at rest, without springs, and publishes a layout
  // without motion.
  Result<Layout> present_prototype(geometry::Edge edge, bool expanded,
                                   std::optional<std::uint64_t> monitor);

  // The main window's scale factor changed. With the motion running, the display list is read
  // again in a step of its own on the main thread; at the lab's first level the last placement
  // is laid again. A failure reaches the views as "island-error".
  void scale_changed(bool motion_enabled);

  Result<Snapshot> snapshot();
  Status restore(const Snapshot& snapshot);
  Result<bool> link_card(bool show);

  std::optional<WindowMemory> current_window_memory();
  bool expanded();
  bool main_window_exists() const { return desktop_.has_window("main"); }
  // Where the main-thread bodies of the island's async commands run.
  MainQueue& main_queue() { return desktop_; }
  // Gives the main window the keys, then sends `event`: by default the view focuses its editor.
  Status focus_main(std::string_view event = "lifecycle-focus");
  Result<geometry::Rect> screen();
  // The last published layout, for island_layout.
  Result<Layout> layout();
  // transitionId + 1 while an outside click may collapse the island, else 0.
  std::uint64_t outside_marker() const { return outside_marker_; }

 private:
  // The motion lock, taken with a note that it is held. link_card may run while its own thread
  // already holds the lock further up the stack, and trying a std::mutex that the caller owns is
  // undefined: it reads the note first and only tries the lock when nobody holds it.
  class Locked {
   public:
    explicit Locked(Motion& m) : m_(m), lock_(m.mutex_) { m_.locked_ = true; }
    Locked(Motion& m, std::try_to_lock_t) : m_(m), lock_(m.mutex_, std::defer_lock) {
      if (!m_.locked_ && lock_.try_lock())
        m_.locked_ = true;
    }
    ~Locked() {
      if (lock_.owns_lock())
        m_.locked_ = false;
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    bool owns() const { return lock_.owns_lock(); }

   private:
    Motion& m_;
    std::unique_lock<std::mutex> lock_;
  };

  bool tick(std::uint64_t epoch);
  Status present_locked(Controller& c, bool force);
  void start_clock_locked(Controller& c);
  void publish(Layout layout);
  Theme system_theme() const;

  ::pellora::native::Desktop& desktop_;
  shell::Events& events_;
  Hooks hooks_;
  native::DesktopSurface surface_;
  std::mutex mutex_;  // the motion lock; taken through Locked
  std::atomic<bool> locked_{false};
  std::optional<Controller> controller_;
  std::mutex layout_mutex_;  // the island lock; taken inside the motion lock
  std::optional<Layout> layout_;
  struct Placement {
    geometry::Edge edge = geometry::Edge::top;
    bool expanded = false;
    std::optional<std::uint64_t> monitor;
  };
  std::optional<Placement> prototype_;  // the lab's last placement by hand
  std::optional<geometry::Edge> link_edge_;
  std::uint64_t outside_marker_ = 0;
};

}  // namespace pellora::island::motion
