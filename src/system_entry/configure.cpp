// The shortcut save: register what changed, write the file, give back the old keys, store.
// Runs on the pool; every grab is made on the main thread, never under the service mutex.
#include <algorithm>

#include "system_entry/service.h"

namespace pellora::system_entry {

namespace {

namespace sc = platform::shortcuts;

// Null when the action has no entry. The pointer refers into `list`, so it holds only while that
// vector is unchanged.
const Runtime::Active* active_for(const std::vector<Runtime::Active>& list,
                                  std::string_view action) {
  for (const auto& active : list) {
    if (active.action == action)
      return &active;
  }
  return nullptr;
}

}  // namespace

// Outcome of one registration round: an action with a wanted key lands in just one of the three
// lists. Until the file is written, `fresh` is what must be given back on failure.
struct Service::Swap {
  std::vector<Runtime::Active> kept;   // unchanged and still held
  std::vector<Runtime::Active> fresh;  // registered by this save
  // Unchanged bindings that failed again: they stay inactive with their warning.
  std::vector<std::pair<std::string, std::string>> still_failing;  // action, message
};

// Release errors are ignored here, since the save is already failing and its own error is the one
// reported.
void Service::give_back(const std::vector<Runtime::Active>& grabs) {
  call_on_main(*n_.main, [&] {
    for (const auto& active : grabs)
      (void)grabs_->release(active.grab);
  });
}

// Only a changed binding's failure fails the save; what this save took is then given back.
Result<Service::Swap> Service::register_changes(const Keys& wanted, const Keys& present,
                                                const std::vector<Runtime::Active>& registered) {
  Swap swap;
  // `wanted`, `present` and kActions are matched by index; an empty slot has no key to register
  // and is skipped.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!wanted[i])
      continue;
    std::string action = kActions[i];
    const Runtime::Active* live = active_for(registered, action);
    bool unchanged = wanted[i] == present[i];
    // An equal binding is not enough to keep a grab: it must also have an active record with that
    // key and still be held. If any of these fails, the key is registered again below, so saving
    // unchanged bindings retries lost ones.
    if (unchanged && live != nullptr && live->key == *wanted[i] &&
        call_on_main(*n_.main, [&] { return grabs_ && grabs_->held(live->grab); })) {
      swap.kept.push_back(*live);
      continue;
    }
    std::uint32_t grab = 0;
    auto done = call_on_main(*n_.main, [&] { return register_key(*wanted[i], action, grab); });
    if (done) {
      swap.fresh.push_back({action, *wanted[i], grab});
    } else if (unchanged) {
      swap.still_failing.emplace_back(action, done.error());
    } else {
      // If reveal was registered and collect then fails, reveal's new grab is released here. The
      // old grabs have not been touched yet, so the earlier shortcuts go on working.
      give_back(swap.fresh);
      return fail(done.error());
    }
  }
  return swap;
}

// A key that cannot be given back is reported; the new keys stay live and stored.
std::vector<Warning> Service::release_unused(const std::vector<Runtime::Active>& registered,
                                             const Swap& swap) {
  std::vector<Warning> failures;
  call_on_main(*n_.main, [&] {
    for (const auto& active : registered) {
      // Compared by grab, not by action: when an action's key changed, its action is still live
      // but its old grab must go.
      bool kept = std::any_of(swap.kept.begin(), swap.kept.end(),
                              [&](const Runtime::Active& k) { return k.grab == active.grab; });
      if (kept)
        continue;
      if (auto released = grabs_->release(active.grab); !released) {
        failures.push_back(
            {.shortcut = true,
             .text = "旧快捷键未能注销：" + sc::text_form(active.key) + ": " + released.error()});
      }
    }
  });
  return failures;
}

// Writes runtime_, so the caller must hold mutex_, as configure does.
void Service::store_save(const Bindings& next, const Swap& swap, std::vector<Warning> failures) {
  runtime_.bindings = next;
  runtime_.registered.clear();
  // Rebuilds the list in kActions order. An action is in `kept` or `fresh`, never in both, so it
  // gets at most one entry.
  for (const char* action : kActions) {
    for (const auto* list : {&swap.kept, &swap.fresh}) {
      if (const auto* active = active_for(*list, action))
        runtime_.registered.push_back(*active);
    }
  }
  auto failing = [&](const std::string& action) {
    return std::any_of(swap.still_failing.begin(), swap.still_failing.end(),
                       [&](const auto& f) { return f.first == action; });
  };
  // Drops shortcut warnings that this save settled, including those without an action, which come
  // from earlier failed releases. Warnings of still failing actions and those not about shortcuts
  // stay.
  std::erase_if(runtime_.warnings, [&](const Warning& w) {
    return w.shortcut && (w.action.empty() || !failing(w.action));
  });
  auto next_texts = texts(next);
  for (const auto& [action, message] : swap.still_failing) {
    bool warned = std::any_of(runtime_.warnings.begin(), runtime_.warnings.end(),
                              [&](const Warning& w) { return w.shortcut && w.action == action; });
    if (warned)
      continue;
    // The position in kActions also picks the matching text; it is always found, because
    // register_changes took the action from that array.
    auto at = std::find(kActions.begin(), kActions.end(), action) - kActions.begin();
    runtime_.warnings.push_back(
        {.shortcut = true,
         .action = action,
         .text = next_texts[static_cast<std::size_t>(at)] + ": " + message});
  }
  // Appended after the erase above, which would otherwise remove them for having no action.
  for (auto& failure : failures)
    runtime_.warnings.push_back(std::move(failure));
}

Result<Status> Service::configure(const shell::Caller& caller, std::string reveal,
                                  std::string collect, std::optional<std::string> clipboard) {
  if (caller.label != "settings" && caller.label != "main")
    return fail("此窗口不能访问系统入口");
  if (config_.updates == nullptr || n_.main == nullptr)
    return fail("系统入口不可用");
  auto permit = updates::lease(*config_.updates);
  if (!permit)
    return fail(permit.error());
  // Held to the end, so saves run one after another. mutex_ is taken only to copy the state and
  // later to store it: were it held across call_on_main, a main thread waiting for it would never
  // run the call.
  std::lock_guard change(change_lock_);
  Bindings current;
  std::vector<Runtime::Active> registered;
  {
    std::lock_guard lock(mutex_);
    current = runtime_.bindings;
    registered = runtime_.registered;
  }
  Bindings next{std::move(reveal), std::move(collect), clipboard.value_or(current.clipboard)};
  auto wanted = check_new(current, next);
  if (!wanted)
    return fail(wanted.error());
  auto swap = register_changes(*wanted, parsed_or_empty(current), registered);
  if (!swap)
    return fail(swap.error());
  // The file is written while old and new grabs are both held. On failure the new ones are
  // released, and the old grabs and runtime_ stay as they were.
  if (auto written = write_bindings(config_.data_root, next); !written) {
    give_back(swap->fresh);
    return fail(written.error());
  }
  // Old keys go only once the file holds the new ones, as there is no way back after this;
  // failures become warnings and not an error.
  auto failures = release_unused(registered, *swap);
  std::lock_guard lock(mutex_);
  store_save(next, *swap, std::move(failures));
  return status_locked();
}

}  // namespace pellora::system_entry
