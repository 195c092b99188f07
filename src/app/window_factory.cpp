#include "app/window_factory.h"

#include "app/routes.h"

namespace pellora::app {

Status create_window_route(Services& services, std::string_view label, std::string_view section) {
  if (services.updates.preparing())
    return fail("正在保存并准备更新");
  Route route = window_route(label, section, services.args);
  PL_TRY(services.desktop->create_window(route.spec));
  // The native drop view over the island's web view arrives with the attachments feature, and
  // the island's motion (or, at lab level 01, its fixed layout) with the island.
  if (route.shown)
    PL_TRY(services.desktop->show(label));
  return {};
}

}  // namespace pellora::app
