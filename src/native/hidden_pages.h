// Internal to native/: web views slow the timers of pages they consider hidden (an unmapped or
// never shown window) to about one run a second. The main window's page executes agent requests
// while the island is collapsed, hidden or never shown, so its view keeps full-speed timers. Main
// thread, before the view is built from the settings.
#pragma once

#include <webkit2/webkit2.h>

namespace pellora::native {

void keep_timers_when_hidden(WebKitSettings* settings);

}  // namespace pellora::native
