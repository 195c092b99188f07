// Internal to native/: the window manager's properties and requests that the focus, the
// foreground lookup and the paste target share. Main thread only, on GDK's connection.
#pragma once

#include <vector>

#include "native/desktop_state.h"
#include "native/x11.h"

namespace pellora::native::x11 {

// One property of 32-bit items (as longs, Xlib's format), empty when absent or of another kind.
std::vector<unsigned long> window_property(Display* display, ::Window window, const char* name,
                                           Atom type);
// The window that has the desktop's focus now (_NET_ACTIVE_WINDOW); 0 when none.
unsigned long active_window();
// Whether `xid` is one of our own windows.
bool ours(const Desktop::State& state, unsigned long xid);
// Asks the window manager to activate `window` as a pager does (_NET_ACTIVE_WINDOW, source 2),
// stamped with the last user event's time; false when the server refused the request.
bool request_activation(::Window window);

}  // namespace pellora::native::x11
