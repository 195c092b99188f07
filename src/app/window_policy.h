// The window-event policy: which windows really close, which close requests become dismissals
// or the save-and-exit request, and what a lost focus means. Main thread; failures of what it
// calls are dropped.
#pragma once

#include "app/services.h"
#include "native/desktop.h"

namespace pellora::app {

void on_window_event(Services& services, const native::WindowEvent& event, bool& prevent);

// Hands the keyboard back to the island when an auxiliary window goes away, but only to an
// open island that its lifecycle doesn't hide; a failure is shown as an island error.
void return_main_focus(Services& services);

// `close_window`: a page asks to close its own window.
Status close_window(Services& services, const shell::Caller& caller,
                    std::optional<std::pair<std::uint64_t, bool>> preview);

}  // namespace pellora::app
