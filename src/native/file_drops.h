// The desktop's file layer: the drop target over the main web view, which turns a drop of
// files from another program into a one-time ticket for its page ("pellora-file-drag"); the
// open panel; opening, revealing and dragging files out. Main thread only; the file commands
// post to it. Failures are empty answers that the commands turn into sentences.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "native/desktop.h"

namespace pellora::native {

// Installs the drop target on the view of `label` (the main window) and forgets the recorded
// press. Drags that start inside the application are left to the page.
Status install_drop(Desktop& desktop, std::string_view label);

// The pending drop's JSON path list for `ticket`, once and within its life; none otherwise.
std::optional<std::string> take_drop(std::string_view ticket);

// Runs the open panel for files over `label`: the chosen paths as a JSON array, "" when the
// user cancelled, none when a chosen item is not a local file.
std::optional<std::string> choose_files(Desktop& desktop, std::string_view label, bool single);

// `json` is an array of paths. Opens the first with its default application, reveals them all
// in the file manager (or opens their folder), or starts dragging them all out of `label`'s
// view; the drag needs the left button that pressed in that view still down. False when the
// desktop did not do it.
bool file_action(Desktop& desktop, std::string_view label, std::string_view json, bool drag,
                 bool reveal);

}  // namespace pellora::native
