#include "app/lab_windows.h"

#include <string>

#include "app/window_factory.h"

namespace pellora::app {

Status LabWindows::open(std::string_view label, std::string_view section) {
  return call_on_main(*services_.desktop, [&]() -> Status {
    if (services_.desktop->has_window(label))
      return services_.desktop->focus(label);
    return create_window_route(services_, label, section);
  });
}

}  // namespace pellora::app
