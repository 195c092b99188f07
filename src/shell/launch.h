// Launch modes, decided from the process arguments alone. Every function keeps no state and
// reads the immutable arguments, so any thread may ask at any time.
//
// Normal mode is every ordinary launch. "--lab-shell", or any argument of 6 bytes or more that
// begins with "--poc-", gives lab mode, unless "--poc-06", "--task-09" or "--task-10" forces
// normal mode back.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellora::shell {

using Args = std::span<const std::string>;

// The arguments of this process after the program name.
std::vector<std::string> process_arguments();
bool has_argument(Args args, std::string_view argument);

bool normal_mode(Args args);
bool normal_mode();

// The island's gates: whether the main window is the island at all, whether it moves by its
// springs, and whether it follows the full-screen lifecycle.
bool island_enabled(Args args);
bool island_motion_enabled(Args args);
bool island_lifecycle_enabled(Args args);

}  // namespace pellora::shell
