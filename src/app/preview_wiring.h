// Connects the image preview to the window factory, the search window and the island.
#pragma once

#include "app/services.h"

namespace pellora::app {

// After the document store is open, before any window exists.
void register_preview(Services& services);

}  // namespace pellora::app
