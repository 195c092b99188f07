#include "updates/commands.h"

namespace pellora::updates {

void register_commands(shell::Commands& commands, Updates& updates, StatusSink publish) {
  using shell::Caller;
  using shell::Runs;
  commands.add("update_status", Runs::main, {},
               [&updates](const Caller& caller) { return update_status(updates, caller.label); });
  commands.add("update_automatic", Runs::async, {"enabled"},
               [&updates, publish = std::move(publish)](const Caller& caller, bool enabled) {
                 return update_automatic(updates, caller.label, enabled, publish);
               });
}

}  // namespace pellora::updates
