/*
 * Keeps the handlers by command name and runs each accepted call on the calling thread or through
 * the pool, with its result going to the responder.
 */
#include "shell/commands.h"

namespace pellora::shell {

void Commands::insert(std::string_view name, Runs runs, Handler handler) {
  // A name already taken keeps its first handler, and the throw below reports the second.
  auto [it, inserted] = table_.try_emplace(
      std::string(name), Entry{runs, std::make_shared<Handler>(std::move(handler))});
  if (!inserted)
    throw std::logic_error("command " + std::string(name) + " registered twice");
}

bool Commands::dispatch(Call call, Responder respond) {
  auto it = table_.find(call.name);
  if (it == table_.end())
    return false;
  const Entry& entry = it->second;
  if (entry.runs == Runs::main) {
    respond(detail::guarded(call, [&] { return (*entry.handler)(call); }));
    return true;
  }
  // The task owns the call, the responder and a share of the handler, because dispatch may return
  // before it runs.
  pool_.run([handler = entry.handler, call = std::move(call), respond = std::move(respond)] {
    respond(detail::guarded(call, [&] { return (*handler)(call); }));
  });
  return true;
}

std::vector<std::string> Commands::names() const {
  std::vector<std::string> out;
  out.reserve(table_.size());
  for (const auto& [name, entry] : table_)
    out.push_back(name);
  return out;
}

}  // namespace pellora::shell
