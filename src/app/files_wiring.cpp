#include "app/files_wiring.h"

#include "native/file_drops.h"

namespace pellora::app {

void register_file_commands(Services& services) {
  native::Desktop& desktop = *services.desktop;
  files::NativeFiles native{
      .main = &desktop,
      .take_drop = [](std::string_view ticket) { return native::take_drop(ticket); },
      .choose = [&desktop](bool single) { return native::choose_files(desktop, "main", single); },
      .files =
          [&desktop](std::string_view json, bool drag, bool reveal) {
            return native::file_action(desktop, "main", json, drag, reveal);
          },
      // The clipboard's file list and its writer join once the clipboard reader runs.
      .copy = {},
      .clipboard_sequence = {},
      .clipboard_files = {},
  };
  services.file_road.emplace(files::FileCommands{
      .road = {.store = *services.store, .lease = *services.updates.update_lease()},
      .native = std::move(native),
      .slot = services.import_slot});
  files::add_file_commands(services.commands, *services.file_road);
}

}  // namespace pellora::app
