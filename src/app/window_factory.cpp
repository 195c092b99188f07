#include "app/window_factory.h"

#include "app/routes.h"
#include "native/file_drops.h"

namespace pellora::app {

Status create_window_route(Services& services, std::string_view label, std::string_view section) {
  if (services.updates.preparing())
    return fail("正在保存并准备更新");
  Route route = window_route(label, section, services.args);
  PL_TRY(services.desktop->create_window(route.window_spec));
  // In normal mode a drop of files on the island goes through the drop target and its ticket.
  if (route.island && services.normal && !route.window_spec.view_drops)
    PL_TRY(native::install_drop(*services.desktop, label));
  // Lab level 01 places the island at rest; every other island level starts the spring motion.
  if (route.island && services.motion && !shell::island_motion_enabled(services.args)) {
    auto placed = services.motion->present_prototype(island::geometry::Edge::top, false, 0);
    if (!placed)
      return fail(placed.error());
  } else if (route.island && services.motion) {
    const bool agent_start = shell::has_argument(services.args, "--agent-start");
    PL_TRY(services.motion->initialize(services.store->settings().window, services.start_appearance,
                                       agent_start,
                                       services.lifecycle && services.lifecycle->hidden()));
  }
  if (route.shown)
    PL_TRY(services.desktop->show(label));
  return {};
}

}  // namespace pellora::app
