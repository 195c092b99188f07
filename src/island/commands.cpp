#include "island/commands.h"

#include <future>

namespace pellora::island {
namespace {

constexpr const char* kMainOnly = "Only the main window may mutate the sample";

bool opens(const motion::Action& action) {
  if (std::holds_alternative<motion::action::Toggle>(action.kind))
    return true;
  const auto* target = std::get_if<motion::action::Target>(&action.kind);
  return target && target->expanded;
}

}  // namespace

void register_commands(shell::Commands& commands, motion::Motion& motion, CommandContext context) {
  commands.add("island_layout", shell::Runs::main, {},
               [&motion](const shell::Caller& caller) -> Result<motion::Layout> {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 return motion.layout();
               });
  // Async: the pool thread posts the body to the main thread and waits there for its answer,
  // so the page's call never runs window work inside the command dispatch.
  commands.add("motion_action", shell::Runs::async, {"action"},
               [&motion, context](const shell::Caller& caller, motion::Action action) -> Status {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 if (!context.motion_enabled)
                   return fail("Start with --poc-02");
                 try {
                   return call_on_main(motion.main_queue(), [&]() -> Status {
                     if (context.intercept) {
                       auto intercepted = context.intercept(action);
                       if (!intercepted)
                         return fail(intercepted.error());
                       if (*intercepted)
                         return {};
                     }
                     const bool hidden = context.hidden && context.hidden();
                     PL_TRY(motion.handle(action, hidden, context.agent_start));
                     if (opens(action) && motion.expanded())
                       (void)motion.focus_main();  // the island opens on its editor when it can
                     return {};
                   });
                 } catch (const std::future_error&) {
                   return fail("UI thread unavailable");  // dropped at shutdown
                 }
               });
  // The lab's first level places the island by hand.
  commands.add("configure_island", shell::Runs::async, {"edge", "expanded", "monitor"},
               [&motion, context](const shell::Caller& caller, geometry::Edge edge, bool expanded,
                                  std::optional<std::uint64_t> monitor) -> Result<motion::Layout> {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 if (!context.island_enabled)
                   return fail("Island prototype not enabled");
                 if (context.motion_enabled)
                   return fail("Use motion_action in POC-02");
                 try {
                   return call_on_main(motion.main_queue(), [&] {
                     return motion.present_prototype(edge, expanded, monitor);
                   });
                 } catch (const std::future_error&) {
                   return fail("UI thread unavailable");
                 }
               });
  commands.add("window_controls", shell::Runs::main, {},
               [&motion](const shell::Caller& caller) -> Result<motion::WindowControls> {
                 if (caller.label != "settings")
                   return fail("仅设置窗口可读取窗口选项");
                 return motion.window_controls();
               });
  // window_configure saves through the store under the update lease, so it is registered
  // beside the store's commands.
}

}  // namespace pellora::island
