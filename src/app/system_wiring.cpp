#include "app/system_wiring.h"

#include "native/termination.h"
#include "system_entry/tray.h"

namespace pellora::app {

void connect_system_entry(Services& services) {
  native::Desktop& desktop = *services.desktop;
  system_entry::Neighbours n;
  n.main = &desktop;
  n.events = &desktop;
  n.window_exists = [&desktop](std::string_view label) { return desktop.has_window(label); };
  n.window_focused = [&desktop](std::string_view label) { return desktop.focused(label); };
  n.exit = [&desktop](int code) { desktop.quit(code); };
  n.make_grabs = [] { return platform::shortcuts::desktop_grabs(); };
  // The default window icon arrives with the shell's embedded artwork.
  n.make_tray = system_entry::desktop_tray({}, services.host.data_root / "cache" / "tray");
  // The island's exit step: it stops the island lifecycle first once the island exists.
  n.island_exit = [&services]() -> Status {
    services.desktop->post([&services] {
      services.system.authorize_exit();
      services.desktop->quit(0);
    });
    return {};
  };
  n.stop_agent_listening = [&services] { services.host_lease.stop_listening(); };
  // Still to connect as the features land: the link prompt, the island's lifecycle, action
  // and expansion, the search window, the clipboard window, capture and pasteboard count, and
  // the settings navigation.
  services.system.connect(std::move(n));
}

void install_quit_paths(Services& services) {
  if (!services.normal)
    return;
  services.system.install_termination_guard();
  // Stands for the application menu's quit item.
  (void)native::watch_quit_key([&services] { services.system.request_exit(); });
}

}  // namespace pellora::app
