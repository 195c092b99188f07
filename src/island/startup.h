// Building the controller when the main window is created, and applying appearance values.
// Pure: the caller reads displays, the stored memory and the system settings, and presents.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "island/controller.h"

namespace pellora::island::motion {

// The island's part of the appearance record.
struct Appearance {
  std::string material = "black";  // "glass", "liquid", anything else black
  double opacity = 0.9;
  ThemeSetting theme = ThemeSetting::dark;
  double compact_width = 248;
  double compact_height = 32;
  double side_length = 80;
  bool animations = true;
  double animation_speed = 1;
};

struct StartInput {
  placement::Displays displays;  // primary first
  std::optional<WindowMemory> memory;
  std::optional<Appearance> appearance;
  const Controller* previous = nullptr;  // the controller of an earlier main window
  bool system_reduced_motion = false;
  bool agent_start = false;  // launched by the command line: never opens by itself
  bool hidden = false;       // the lifecycle keeps the island hidden
  Theme system_theme = Theme::dark;
  double now = 0;  // monotonic seconds
};

// With an earlier controller the memory and appearance are ignored: its appearance values are
// carried over and the island starts collapsed at the top of the first display.
Result<Controller> start_controller(const StartInput& in);

// Applies appearance values; answers whether anything changed (the caller then presents, and
// puts its copy back when presenting fails). Refuses a bad opacity before changing anything.
Result<bool> apply_appearance(Controller& c, const Appearance& a, bool force, Theme system_theme);

}  // namespace pellora::island::motion
