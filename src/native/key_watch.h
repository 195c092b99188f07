// Key presses in our windows that the host takes before GTK and the pages see them: Ctrl+Q,
// which stands for the application menu's quit item, and presses with the logo modifier (Super
// or Hyper), which WebKit doesn't report to a page, for the shortcut recorder.
//
// Main thread only, after the desktop started. Each watch is set once and lasts until the
// process ends.
#pragma once

#include <functional>
#include <string_view>

#include "base/result.h"
#include "native/hotkeys.h"

namespace pellora::native {

// Ctrl+Q, with no other modifier, in any of our windows. The handler answers whether it took
// the key; one it leaves reaches the page. Fails with "Duplicate quit key" when already watched.
[[nodiscard]] Status watch_quit_key(std::function<bool()> on_quit);

// A press of a key that is no modifier while Super or Hyper is held, in the window `label`,
// with the key named by its W3C code at the keyboard's first level. The handler answers
// whether it took the press.
[[nodiscard]] Status watch_logo_presses(
    std::function<bool(std::string_view label, const Chord& chord)> on_press);

}  // namespace pellora::native
