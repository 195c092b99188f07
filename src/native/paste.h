// Typing a paste into another application's window: the foreign window in front when the
// clipboard window opens, handing it the focus back, checking that it really has it, and Ctrl+V
// by XTest. Also the short notice that tells the user to paste by hand.
//
// Main thread only, like every window operation; workers reach these through the main queue.
// A window is an opaque number, 0 for none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "native/desktop.h"

namespace pellora::native::paste {

// The window that has the desktop's focus now (_NET_ACTIVE_WINDOW); 0 when none.
std::uint64_t active_window();
// Whether `window` is one of our own windows.
bool ours(const Desktop& desktop, std::uint64_t window);
// Whether `window` still exists as a managed, shown client of the window manager.
bool alive(std::uint64_t window);
// Asks the window manager to activate `window`, as a pager does; false when it is gone.
bool activate(std::uint64_t window);
// Whether the keyboard focus is inside `window` (it or one of its children).
bool holds_keyboard(std::uint64_t window);
// Whether Shift, Ctrl, Alt or Super is held now.
bool modifiers_held();
// Ctrl+V by XTest, to whatever has the keyboard focus; false when the keys can't be sent.
// Every key it pressed is released again, also when a later key fails.
bool send_paste();

// Presses `keys` in order and releases them in reverse through `send(pressed, key)`; a failed
// press stops the presses, and every key already pressed is still released. True when every
// call succeeded.
bool type_chord(const std::vector<std::uint8_t>& keys,
                const std::function<bool(bool pressed, std::uint8_t key)>& send);
// Shows `text` for 5 s at the bottom of the screen under the pointer. A newer notice replaces
// the one on screen. Never takes the focus.
void notice(const Desktop& desktop, const std::string& text);

}  // namespace pellora::native::paste
