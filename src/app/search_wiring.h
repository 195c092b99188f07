// Builds the search window's state and connects it to the desktop, the window factory and the
// island. Called once by main, after the desktop and the island's motion exist.
#pragma once

#include "app/services.h"

namespace pellora::app {

void connect_search_window(Services& services);

}  // namespace pellora::app
