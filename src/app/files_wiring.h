// Connects the file commands to the desktop's file layer and the document store.
#pragma once

#include "app/services.h"

namespace pellora::app {

// After the document store is open and the desktop runs; before any window exists.
void register_file_commands(Services& services);

}  // namespace pellora::app
