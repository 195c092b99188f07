/*
 * Binds the command names to the update functions and passes on the calling window's label. The
 * lambdas hold their own shared pointers to the feed and the host but only a reference to
 * `updates`.
 */
#include "updates/operations.h"

namespace pellora::updates {

void register_operations(shell::Commands& commands, Updates& updates,
                         std::shared_ptr<const Feed> feed,
                         std::shared_ptr<const InstallHost> host) {
  using shell::Caller;
  using shell::Runs;
  commands.add("update_check", Runs::async, {}, [&updates, feed](const Caller& caller) {
    return update_check(updates, *feed, caller.label);
  });
  commands.add("update_download", Runs::async, {}, [&updates, feed](const Caller& caller) {
    return update_download(updates, *feed, caller.label);
  });
  commands.add("update_install", Runs::async, {}, [&updates, feed, host](const Caller& caller) {
    return update_install(updates, *feed, *host, caller.label);
  });
  // Not in the pool like the others: update_install blocks there while it waits for these answers.
  commands.add("update_saved", Runs::main, {"id", "saved"},
               [&updates](const Caller& caller, std::uint64_t id, bool saved) {
                 return update_saved(updates, caller.label, id, saved);
               });
}

}  // namespace pellora::updates
