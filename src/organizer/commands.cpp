/*
 * Connects page command names to the organizer and reads the window preferences out of the storage
 * index. The handlers registered here run after register_commands has returned, so the organizer
 * and the road must outlive the command registry.
 */
#include "organizer/commands.h"

#include "storage/pages.h"

namespace pellora::organizer {

Result<storage::Settings> settings_info(storage::Road& road, const shell::Caller& caller) {
  PL_TRY(storage::require_reader(caller.label));
  auto permit = road.lease.read();
  if (!permit)
    return fail(permit.error());
  auto index = storage::run(road.store, std::move(*permit),
                            [](storage::Repository& repo) { return storage::index(repo); });
  if (!index)
    return fail(index.error());
  // The settings are a member of a local result, which a plain return would copy, hence the
  // explicit move.
  return std::move(index->settings);
}

void register_commands(shell::Commands& commands, Organizer& organizer, storage::Road& road) {
  using shell::Caller;
  using shell::Runs;
  using storage::organization::Change;
  Organizer& o = organizer;
  storage::Road* r = &road;
  // This handler blocks until organization_resolve answers, and that one runs on the main thread;
  // running both there would stall every request until its time ran out.
  commands.add("organization_request", Runs::async, {"change"},
               [&o](const Caller& caller, Change change) { return o.request(caller, change); });
  commands.add("organization_resolve", Runs::main, {"id", "outcome"},
               [&o](const Caller& caller, std::uint64_t id, Outcome outcome) {
                 return o.resolve(caller, id, std::move(outcome));
               });
  commands.add("organization_focus", Runs::async, {},
               [&o](const Caller& caller) { return o.focus(caller); });
  commands.add("settings_info", Runs::async, {},
               [r](const Caller& caller) { return settings_info(*r, caller); });
}

}  // namespace pellora::organizer
