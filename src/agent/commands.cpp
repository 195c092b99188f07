/*
 * Registers the agent's page commands, through which the editor's answers get back to the thread
 * that waits for them. `record` turns the JSON into an Outcome and writes it to the receipt cache
 * under the receipts' mutex. `agent_progress` stops there, while `agent_resolve` goes on to take
 * the pending reply of the same id and fill it. `agent_installation` touches no agent state and
 * works from the program's own path.
 */
#include "agent/commands.h"

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "protocol/installation.h"
#include "protocol/sys_error.h"
#include "storage/document.h"

namespace pellora::protocol::installation {

// The command's "bundle" argument: only the animation skill has a name; absent means main.
constexpr auto json_names(Bundle) {
  return std::array{std::pair{Bundle::animation, "animation"}};
}

}  // namespace pellora::protocol::installation

namespace pellora::agent {
namespace {

using shell::Caller;
using shell::Runs;
namespace installation = protocol::installation;

// The label comes from the Caller, not from the command's arguments, and is compared before the
// handler does anything else.
Status main_only(const Caller& caller) {
  if (caller.label != "main")
    return fail(kMainOnly);
  return {};
}

// Records `outcome` as the receipt of `id` (ignored when no receipt was admitted).
Result<protocol::Outcome> record(Agent& agent, const std::string& id, const json::Value& value) {
  // Parsed before the lock is taken: a malformed outcome returns its error and changes neither the
  // cache nor, in `agent_resolve`, the waiting reply.
  auto outcome = protocol::Outcome::read(value);
  if (!outcome)
    return outcome;
  std::lock_guard guard(agent.receipts().mutex);
  agent.receipts().cache.update(id, *outcome);
  return outcome;
}

Result<std::filesystem::path> executable() {
  std::error_code error;
  // With the error_code overload a failed read comes back as a Result error instead of an
  // exception.
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return fail("无法定位 Pellora 程序：" + protocol::SysError{error.value(), {}}.message());
  return self;
}

}  // namespace

void register_commands(shell::Commands& commands, Agent& agent, std::string app_version) {
  commands.add("agent_ready", Runs::main, {"closing"},
               [&agent](const Caller& caller, bool closing) -> Status {
                 PL_TRY(main_only(caller));
                 agent.set_ready(closing);
                 return {};
               });
  commands.add("agent_progress", Runs::main, {"requestId", "outcome"},
               [&agent](const Caller& caller, std::string id, json::Value outcome) -> Status {
                 PL_TRY(main_only(caller));
                 // The pending reply is left alone, so progress can be reported repeatedly before
                 // `agent_resolve` ends the wait.
                 PL_TRY(record(agent, id, outcome));
                 return {};
               });
  commands.add("agent_resolve", Runs::main, {"requestId", "outcome"},
               [&agent](const Caller& caller, std::string id, json::Value value) -> Status {
                 PL_TRY(main_only(caller));
                 // Recorded before the reply is filled, so that an admitted receipt already holds
                 // this outcome when the waiting thread wakes. The outcome is moved into the reply
                 // only after the cache has been updated from it.
                 auto outcome = record(agent, id, value);
                 if (!outcome)
                   return fail(outcome.error());
                 // A reply nobody waits for any more is dropped; its receipt stays recorded.
                 if (auto reply = agent.pending().take(id))
                   reply->fill(std::move(*outcome));
                 return {};
               });
  commands.add("agent_validate", Runs::main, {"page"},
               [](const Caller& caller, storage::Page page) -> Status {
                 PL_TRY(main_only(caller));
                 PL_TRY(storage::validate(page));
                 return {};
               });
  commands.add(
      "agent_installation", Runs::main, {"bundle"},
      [version = std::move(app_version)](
          const Caller& caller, std::optional<installation::Bundle> bundle) -> Result<std::string> {
        installation::Where where{
            .window_label = caller.label,
            .executable = executable(),
            // Inside an application bundle the resources sit beside "MacOS".
            .resource_dir =
                [] {
                  // Two parents up, then "Resources": /A/Contents/MacOS/app gives
                  // /A/Contents/Resources. A failed lookup is passed on as it is.
                  auto self = executable();
                  if (!self)
                    return self;
                  return Result<std::filesystem::path>(self->parent_path().parent_path() /
                                                       "Resources");
                },
            .version = version,
        };
        return installation::agent_installation(where, bundle.value_or(installation::Bundle::main));
      });
}

}  // namespace pellora::agent
