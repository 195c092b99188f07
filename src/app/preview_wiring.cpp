/*
 * Builds the preview from the desktop, the store, an update lease and the pool, hands it callbacks
 * for its window, the search window and the island, then registers its commands.
 */
#include "app/preview_wiring.h"

#include "app/window_factory.h"
#include "base/json.h"

namespace pellora::app {

void register_preview(Services& services) {
  preview::Hooks hooks{
      .create_window =
          [&services] { return create_window_route(services, "preview", "appearance"); },
      .search_active = [&services] { return services.desktop->visible("search"); },
      // The island takes the keyboard back only while it is open.
      .return_main_focus =
          [&services] {
            if (!services.motion || !services.motion->expanded())
              return;
            // This hook returns nothing, so a failed focus is reported to the main window as an
            // event.
            if (auto focused = services.motion->focus_main("shell-return-focus"); !focused)
              services.desktop->emit_to("main", "island-error", json::to_text(focused.error()));
          },
  };
  // The desktop and the store are dereferenced here and must already exist.
  services.preview = std::make_unique<preview::Preview>(*services.desktop, *services.store,
                                                        *services.updates.update_lease(),
                                                        services.pool, std::move(hooks));
  preview::add_preview_commands(services.commands, *services.preview);
}

}  // namespace pellora::app
