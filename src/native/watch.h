// What the island's lifecycle watches on the desktop: changes of screens, theme and settings
// and of the window stacking, and the frontmost window of another application.
//
// Main thread only. Names no toolkit type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "native/desktop.h"

namespace pellora::native {

// Calls `changed(true)` for a change of screens, theme or settings and `changed(false)` for a
// change of the active window or the stacking; after a burst, once more with false 450 ms after
// its last change. Installed once; again only after unwatch().
void watch(std::function<void(bool immediate)> changed);
// Removes the watch and stops the frame clock; a pending trailing call does nothing.
void unwatch();
// Reports changes of this foreign window's geometry too, as stacking changes: a window that
// grows to cover the screen may keep its place in the stack. Only the latest one is followed.
void follow(std::uint32_t window);

struct Foreground {
  std::uint32_t pid = 0;
  std::uint32_t window = 0;
  Rect frame;  // the client rectangle in points, so that a maximised window covers no panels
};
// The topmost normal window of another process whose client rectangle contains the centre of
// `area`; none without a window manager's stacking list.
std::optional<Foreground> foreground(Rect area);

// Calls `pressed(own)` for every mouse-button press anywhere on the screen (wheel turns left
// out): `own` is the label of our window under the pointer ("" for an unlabelled one, such as
// a popup), none over another application. Reads raw presses, so it consumes nothing and sees
// clicks in other applications. Fails when the server lacks XInput 2.
Status watch_presses(std::function<void(const std::optional<std::string>& own)> pressed);
// Stops the press watch; a press already queued is dropped.
void unwatch_presses();

}  // namespace pellora::native
