#include "app/preview_wiring.h"

#include "app/window_factory.h"
#include "app/window_policy.h"

namespace pellora::app {

void register_preview(Services& services) {
  preview::Hooks hooks{
      .create_window =
          [&services] { return create_window_route(services, "preview", "appearance"); },
      .search_active = [&services] { return services.desktop->visible("search"); },
      .return_main_focus = [&services] { return_main_focus(services); },
  };
  services.preview = std::make_unique<preview::Preview>(*services.desktop, *services.store,
                                                        *services.updates.update_lease(),
                                                        services.pool, std::move(hooks));
  preview::add_preview_commands(services.commands, *services.preview);
}

}  // namespace pellora::app
