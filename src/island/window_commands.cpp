// Saving the island's placement: a change from the settings window is applied on the main
// thread, saved on the pool and rolled back when saving fails; the island view's preference
// save always stores the island's live placement.
#include <future>
#include <mutex>

#include "island/commands.h"
#include "storage/pages.h"

namespace pellora::island {
namespace {

// Window changes never overlap: each holds this from its main-thread step to its save or
// rollback. Taken on pool threads only.
std::mutex window_writer;

constexpr const char* kInterrupted = "窗口应用已中断";

// Runs a step on the main thread; a step dropped without running is an interruption.
template <class F>
auto on_main(MainQueue& main, F&& step) -> std::invoke_result_t<F> {
  try {
    return call_on_main(main, std::forward<F>(step));
  } catch (const std::future_error&) {
    return fail(kInterrupted);
  }
}

// Puts the island's live placement into `settings` (when the island exists) and saves them.
Status save_with_placement(storage::Repository& repo, motion::Motion& motion,
                           storage::Settings settings) {
  if (auto memory = motion.current_window_memory())
    settings.window = std::move(*memory);
  return storage::save_settings(repo, settings);
}

}  // namespace

void register_window_commands(shell::Commands& commands, motion::Motion& motion,
                              storage::Road& road, MainQueue& main) {
  commands.add(
      "window_configure", shell::Runs::async, {"change"},
      [&motion, &road, &main](const shell::Caller& caller,
                              motion::WindowChange change) -> Result<motion::WindowControls> {
        if (caller.label != "settings")
          return fail("仅设置窗口可修改窗口选项");
        std::lock_guard writer(window_writer);
        auto applied = on_main(main, [&]() -> Result<std::pair<motion::Controller, std::uint64_t>> {
          if (!motion.main_window_exists())
            return fail("主窗口暂不可用");
          return motion.configure_window(change);
        });
        if (!applied)
          return fail(applied.error());
        auto saved = [&]() -> Status {
          auto permit = road.lease.read();
          if (!permit)
            return fail(permit.error());
          return storage::run(road.store, std::move(*permit), [&](storage::Repository& repo) {
            auto index = storage::index(repo);
            if (!index)
              return Status(fail(index.error()));
            if (!motion.current_window_memory())
              return Status(fail("窗口状态暂不可用"));
            return save_with_placement(repo, motion, index->settings);
          });
        }();
        if (!saved) {
          // Unsaved means undone, unless the island moved meanwhile: then its new place wins.
          (void)on_main(
              main, [&]() -> Status { return motion.roll_back(applied->first, applied->second); });
          return fail(saved.error());
        }
        return on_main(main, [&]() { return motion.window_controls(); });
      });
  commands.add("storage_settings", shell::Runs::async, {"settings"},
               [&motion, &road](const shell::Caller& caller, storage::Settings settings) -> Status {
                 if (caller.label != "main")
                   return fail("Only the main window may mutate the sample");
                 auto permit = road.lease.read();
                 if (!permit)
                   return fail(permit.error());
                 return storage::run(road.store, std::move(*permit),
                                     [&](storage::Repository& repo) {
                                       return save_with_placement(repo, motion, settings);
                                     });
               });
}

}  // namespace pellora::island
