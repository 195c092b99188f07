/*
 * Binds the search window's commands to SearchWindow methods, giving for each the argument keys
 * and the thread it runs on. The lambdas only forward; the methods check the caller.
 */
#include "search_window/commands.h"

namespace pellora::search_window {

using shell::Caller;
using shell::Runs;

void register_commands(shell::Commands& commands, SearchWindow& window) {
  // The lambdas copy this pointer, so the window must outlive the command table.
  SearchWindow* w = &window;
  commands.add(
      "search_open", Runs::async, {"anchor", "archive"},
      [w](const Caller& c, std::optional<Anchor> anchor, std::optional<std::string> archive) {
        return w->open(c, anchor, std::move(archive));
      });
  commands.add("search_ready", Runs::async, {}, [w](const Caller& c) { return w->ready(c); });
  commands.add("search_request", Runs::async, {"action"},
               [w](const Caller& c, Action action) { return w->request(c, std::move(action)); });
  // Runs on the main thread and supplies the answer that search_request is blocked on in another
  // thread.
  commands.add("search_resolve", Runs::main, {"id", "outcome"},
               [w](const Caller& c, std::uint64_t id, Outcome outcome) {
                 return w->resolve(c, id, outcome);
               });
  commands.add("search_resize", Runs::async, {"details", "expected"},
               [w](const Caller& c, bool details, std::uint64_t expected) {
                 return w->resize(c, details, expected);
               });
  // An absent "expected" closes whichever session is current; a given one must still match.
  commands.add("search_close", Runs::main, {"reset", "focus", "expected"},
               [w](const Caller& c, bool reset, bool focus, std::optional<std::uint64_t> expected) {
                 return w->close(c, reset, focus, expected);
               });
}

}  // namespace pellora::search_window
