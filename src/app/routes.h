// What each window is: its page address, title, size and native attributes, chosen from its
// label, its section and the launch arguments. Pure: the window factory applies the result.
#pragma once

#include <string>
#include <string_view>

#include "native/desktop.h"
#include "shell/launch.h"

namespace pellora::app {

struct Route {
  native::WindowSpec window_spec;
  // The main window as the island (a route with "&poc=").
  bool island = false;
  // Shown by the factory; otherwise the owning feature shows the window when it wants.
  bool shown = false;
};

// `section` goes verbatim after "&section=" and may carry "&page=<id>".
Route window_route(std::string_view label, std::string_view section, shell::Args args);

// The prototype level of the island in lab mode: 1 to 5.
int island_level(shell::Args args);

}  // namespace pellora::app
