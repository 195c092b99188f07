// The lifecycle's commands: each posts its step to the main thread, where the runtime lives.
#include <future>

#include "island/lifecycle_service.h"

namespace pellora::island::lifecycle {

namespace {

constexpr const char* kMainOnly = "Only the main window may mutate the sample";
constexpr const char* kUiGone = "UI thread unavailable";

// A step dropped unrun at shutdown answers the fixed text instead of an exception.
template <class F>
auto on_main(MainQueue& main, F&& step) -> std::invoke_result_t<F> {
  // A step destroyed unrun breaks its promise, which surfaces here as a future_error. Other
  // exceptions pass through.
  try {
    return call_on_main(main, std::forward<F>(step));
  } catch (const std::future_error&) {
    return fail(kUiGone);
  }
}

}  // namespace

// Each handler checks the caller's label before anything else, so other windows are refused
// whether or not a service exists. A null service is allowed, and each command answers it in its
// own way.
void register_commands(shell::Commands& commands, Service* service, MainQueue& main) {
  commands.add("lifecycle_status", shell::Runs::async, {},
               [service, &main](const shell::Caller& caller) -> Result<Status> {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 if (!service)
                   return fail(kNotStarted);
                 // Capturing by reference works because the handler waits here for the step's
                 // result, so its locals outlive the step.
                 return on_main(main, [&]() -> Result<Status> { return service->status(); });
               });
  // Answers at once: the confirmation is only posted.
  commands.add(
      "lifecycle_saved", shell::Runs::async, {"token"},
      [service, &main](const shell::Caller& caller, std::uint64_t token) -> pellora::Status {
        if (caller.label != "main")
          return fail(kMainOnly);
        // Captured by value, since the handler may return before the posted step runs. Without a
        // service the confirmation is dropped and still answered as a success.
        if (service)
          main.post([service, token] { service->saved(token); });
        return {};
      });
  commands.add("lifecycle_idle", shell::Runs::async, {},
               [service, &main](const shell::Caller& caller) -> pellora::Status {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 // Nothing can be waiting for a save without a service, so this is a success,
                 // whereas a drag fails below because it needs the island opened.
                 if (!service)
                   return {};
                 return on_main(main, [&]() -> pellora::Status {
                   service->idle();
                   return {};
                 });
               });
  commands.add("lifecycle_drag", shell::Runs::async, {"active"},
               [service, &main](const shell::Caller& caller, bool active) -> pellora::Status {
                 if (caller.label != "main")
                   return fail(kMainOnly);
                 if (!service)
                   return fail(kNoRuntime);
                 // The caller receives the outcome of the drag itself, including a failed snapshot
                 // or a failed opening.
                 return on_main(main, [&] { return service->drag(active); });
               });
}

}  // namespace pellora::island::lifecycle
