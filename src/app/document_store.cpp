#include "app/document_store.h"

#include "organizer/commands.h"

namespace pellora::app {

namespace {
constexpr const char* kLabStore = "请使用保存原型入口";
}

std::future<std::unique_ptr<storage::Storage>> start_opening_store(std::filesystem::path root) {
  return std::async(std::launch::async,
                    [root = std::move(root)] { return storage::Storage::open(root, true); });
}

void open_document_store(Services& services,
                         std::future<std::unique_ptr<storage::Storage>> opening) {
  services.store = opening.valid() ? opening.get() : storage::Storage::failed(kLabStore);
  auto& lease = *services.updates.update_lease();
  services.store_road.emplace(storage::Road{*services.store, lease, *services.desktop});
  services.asset_road.emplace(storage::AssetCommands{*services.store, lease, services.import_slot});
  storage::register_commands(services.commands, *services.store_road);
  storage::add_asset_commands(services.commands, *services.asset_road);
  organizer::register_commands(services.commands, services.organizer, *services.store_road);
  native::Desktop& desktop = *services.desktop;
  organizer::Neighbours neighbours{
      .main = &desktop, .events = &desktop, .window_exists = [&desktop](std::string_view label) {
        return desktop.has_window(label);
      }};
  // Without the lifecycle (lab levels) the wake is skipped and focus answers "not ready".
  if (island::lifecycle::Service* lifecycle = services.lifecycle.get()) {
    neighbours.wake_island = [lifecycle] { lifecycle->wake(); };
    // The unforced entry: opens a hidden or collapsed island, else only focuses it.
    neighbours.focus_island = [lifecycle] { return lifecycle->system_action("reveal"); };
  }
  services.organizer.connect(std::move(neighbours));
}

}  // namespace pellora::app
