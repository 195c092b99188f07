/*
 * Ties each command name to a handler that forwards the caller and the arguments to the service or
 * the settings navigation. The names in braces match the handler's parameters after the caller, in
 * the same order, so both must change together. The Runs value given with each name selects where
 * its handler runs.
 */
#include "system_entry/commands.h"

namespace pellora::system_entry {

void register_commands(shell::Commands& commands, Service& service,
                       SettingsNavigation& navigation) {
  using shell::Caller;
  using shell::Runs;
  // The handlers keep references to the service and the navigation, so both must outlive the
  // registered commands.
  Service& s = service;
  commands.add("system_ready", Runs::main, {},
               [&s](const Caller& caller) { return s.system_ready(caller); });
  commands.add("system_status", Runs::main, {},
               [&s](const Caller& caller) { return s.system_status(caller); });
  commands.add("system_shortcut_recording", Runs::main, {"recording"},
               [&s](const Caller& caller, bool on) { return s.shortcut_recording(caller, on); });
  // An absent clipboard stays empty here, and configure then keeps the current one.
  commands.add("system_configure", Runs::async, {"reveal", "collect", "clipboard"},
               [&s](const Caller& caller, std::string reveal, std::string collect,
                    std::optional<std::string> clipboard) {
                 return s.configure(caller, std::move(reveal), std::move(collect),
                                    std::move(clipboard));
               });
  commands.add("system_action", Runs::async, {"action", "bestEffortFocus"},
               [&s](const Caller& caller, std::string action, std::optional<bool> best_effort) {
                 // Leaving out bestEffortFocus means false.
                 return s.system_action(caller, std::move(action), best_effort.value_or(false));
               });
  commands.add("system_autostart", Runs::async, {"enabled"},
               [&s](const Caller& caller, bool on) { return s.system_autostart(caller, on); });
  commands.add(
      "settings_open", Runs::async, {"section", "pageId"},
      [&navigation](const Caller& caller, std::string section, std::optional<std::string> page_id) {
        return navigation.open(caller, section, page_id);
      });
  commands.add("storage_finish_exit", Runs::async, {},
               [&s](const Caller& caller) { return s.storage_finish_exit(caller); });
}

}  // namespace pellora::system_entry
