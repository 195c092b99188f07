// The island controller: the one record that decides where the island is and what shape it
// takes. Every request becomes spring targets that the frame loop animates and presents.
//
// Owned by the motion service and changed only on the main thread under its lock. Its
// operations are pure: displays, pointer readings and times come in as arguments. An operation
// that fails leaves the controller unchanged unless its comment says otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "island/close_button.h"
#include "island/material.h"
#include "island/memory.h"
#include "island/placement.h"
#include "island/spring.h"

namespace pellora::island::motion {

enum class ThemeSetting { system, light, dark };
enum class Theme { light, dark };
constexpr auto json_names(Theme) {
  return std::array{std::pair{Theme::light, "light"}, std::pair{Theme::dark, "dark"}};
}

// Glass is dark, liquid light; black follows the setting, and "system" the window's theme.
Theme effective_theme(Material requested, ThemeSetting setting, Theme system);

// The window frame in device pixels.
struct PixelFrame {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const PixelFrame&) const = default;
};

struct Pointer {
  double x = 0;  // global points, whole numbers
  double y = 0;
  bool held = false;  // primary button pressed
};

// A pointer gesture in progress: enough to follow the pointer and to undo everything.
struct Gesture {
  placement::Display display;  // the selected display at the start
  std::string kind;            // "move" or the edges a resize moves: "n", "se", ...
  double start_x = 0;          // pointer at the start
  double start_y = 0;
  Springs start;  // all eight channels at the start
  double start_expanded_width = 0;
  double start_expanded_height = 0;
  double start_side_y = 0;
  bool moved = false;
  bool start_floating = false;
  bool start_expanded = false;
  geometry::Edge start_edge = geometry::Edge::top;
};

struct Controller {
  std::optional<Gesture> gesture;
  std::vector<std::string> monitor_labels;
  placement::Displays displays;
  std::optional<DockMemory> dock;  // where a floating island returns when it collapses
  close_button::Feedback feedback;
  Springs springs;
  double expanded_width = 440;
  double expanded_height = 480;
  double side_y = 0;  // top of the side tab, global points
  // Copies of the selected display's figures.
  geometry::Rect frame;
  geometry::Rect work;
  double scale = 1;
  placement::Size notch;
  std::size_t selected = 0;
  std::size_t fallback = 0;
  std::uint64_t transition_id = 0;
  double opacity = 0.9;
  double compact_width = 248;
  double compact_height = 32;
  double side_length = 80;
  Tuning tuning;
  std::uint64_t window_revision = 0;
  bool expanded = false;
  bool link_card = false;
  bool floating = false;
  geometry::Edge edge = geometry::Edge::top;
  Material requested_material = Material::black;
  Material material = Material::black;
  ThemeSetting theme_setting = ThemeSetting::dark;
  Theme theme = Theme::dark;
  std::optional<geometry::Edge> snap_edge;
  // Frame clock bookkeeping; clock_start is in seconds of a monotonic clock.
  std::uint64_t clock_epoch = 1;
  bool clock_running = false;
  double clock_start = 0;
  bool hidden = false;
  std::optional<PixelFrame> applied_frame;
  std::optional<std::string> material_fallback;
  std::uint64_t material_generation = 0;

  // Re-targets the springs: expand or collapse, docking at `edge` when one is given.
  void target(bool expand, std::optional<geometry::Edge> edge);
  void select_display(std::size_t index);
  // Takes a new display list; the island never stays on a display that is gone.
  void reconcile_displays(placement::Displays list, std::size_t fallback_index);
  // Bounds the remembered expanded size by the selected work area.
  void normalise_expanded_size();
  WindowMemory memory() const;
  void remember_dock();
  // True while a gesture runs or any spring moves.
  bool active() const;
  // Whether the frame clock must keep running after a frame.
  bool animating() const { return active() || feedback.easing(); }
  void step(double dt);

  // Pointer gestures; see gesture.cpp.
  Status start_gesture(const std::string& kind, std::optional<Pointer> pointer);
  void gesture_frame(std::optional<Pointer> pointer);
  void cancel_gesture();

 private:
  void release(const Gesture& g, const Pointer& p);
};

// Limits of the expanded size on a work area.
double max_expanded_width(const geometry::Rect& work);
double max_expanded_height(const geometry::Rect& work);

}  // namespace pellora::island::motion
