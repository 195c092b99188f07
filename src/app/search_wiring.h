// Builds the search window's state and connects it to the desktop, the window factory and the
// island. Called once by main, after the desktop and the island's motion exist.
#pragma once

#include "app/services.h"
#include "island/lifecycle_service.h"

namespace pellora::app {

void connect_search_window(Services& services);
// The lifecycle is built before the search window: its hooks find the window when they run,
// and do nothing before it exists.
void join_search_to_lifecycle(Services& services, island::lifecycle::Neighbours& neighbours);

}  // namespace pellora::app
