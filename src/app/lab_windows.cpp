#include "app/lab_windows.h"

#include <string>

#include "app/window_factory.h"
#include "base/main_queue.h"

namespace pellora::app {

Status LabWindows::open(std::string_view label, std::string_view section) {
  return call_on_main(
      *services_.desktop,
      [this, label = std::string(label), section = std::string(section)]() -> Status {
        auto& desktop = *services_.desktop;
        if (!desktop.has_window(label))
          PL_TRY(create_window_route(services_, label, section));
        PL_TRY(desktop.show(label));
        return desktop.focus(label);
      });
}

}  // namespace pellora::app
