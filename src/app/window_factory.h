// Every window is made here, from a label and a section. Windows come out hidden and
// unfocused unless the launch mode says the factory shows them; the factory keeps no state and
// never reuses an existing window. Main thread.
#pragma once

#include <string_view>

#include "app/services.h"
#include "base/result.h"

namespace pellora::app {

// Fails with "正在保存并准备更新" while an update installation is being prepared, and with
// the desktop's error for a label in use. A window built before a later failure stays.
Status create_window_route(Services& services, std::string_view label, std::string_view section);

}  // namespace pellora::app
