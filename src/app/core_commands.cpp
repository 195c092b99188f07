#include "app/core_commands.h"

#include "app/window_policy.h"
#include "platform/fonts.h"
#include "platform/links.h"
#include "shell/session_info.h"
#include "updates/commands.h"

namespace pellora::app {

Result<platform::fonts::Families> font_families(platform::fonts::FamilyCache& cache,
                                                const shell::Caller& caller) {
  if (caller.label != "settings")
    return fail("仅设置窗口可读取字体目录");
  return cache.get([] { return platform::fonts::families(); });
}

void register_commands(shell::Commands& commands, Services& services) {
  using shell::Caller;
  using shell::Runs;
  commands.add("session_info", Runs::main, {}, [&services](const Caller& caller) {
    return shell::session_info(services.host, caller, services.context.identifier, services.normal);
  });
  commands.add(
      "close_window", Runs::main, {"preview"},
      [&services](const Caller& caller, std::optional<std::pair<std::uint64_t, bool>> preview) {
        return close_window(services, caller, preview);
      });
  commands.add("open_web_link", Runs::async, {"url"},
               [&services](const Caller& caller, const std::string& url) {
                 return platform::links::open_web_link(*services.desktop, caller.label, url);
               });
  commands.add("font_families", Runs::async, {},
               [&services](const Caller& caller) { return font_families(services.fonts, caller); });
  updates::register_commands(commands, services.updates, [&services](const updates::Status& s) {
    services.desktop->emit("update-state", json::to_text(s));
  });
}

}  // namespace pellora::app
