#include "island/commands.h"

namespace pellora::island {
namespace {

constexpr const char* kMainOnly = "Only the main window may mutate the sample";

}  // namespace

void register_commands(shell::Commands& commands, motion::Motion& motion, CommandContext context) {
  commands.add("island_layout", shell::Runs::main, {},
               [&motion](const shell::Caller& caller) -> Result<motion::Layout> {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 return motion.layout();
               });
  commands.add("motion_action", shell::Runs::main, {"action"},
               [&motion, context](const shell::Caller& caller, motion::Action action) -> Status {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 if (context.step)
                   return context.step(action);
                 return motion.handle(action, false, context.agent_start);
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
