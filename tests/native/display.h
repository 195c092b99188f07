// Tests that need an X display use the one in DISPLAY, or start their own Xvfb for the whole
// test binary and end it, by its process id, when the binary ends.
#pragma once

namespace pellora::testing {

// True when a display is usable; starts Xvfb on first use when DISPLAY is unset.
bool ensure_display();

}  // namespace pellora::testing
