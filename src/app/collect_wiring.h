// The quick collection's host half: `collect_snapshot` reads the clipboard at the change count
// the collect shortcut reported and stores its pictures as assets for a new page.
#pragma once

#include "app/services.h"

namespace pellora::app {

// Before any window exists; the clipboard capture may be built later (its reader is looked up
// on each call).
void register_collect_command(Services& services);

}  // namespace pellora::app
