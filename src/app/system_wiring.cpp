/*
 * Fills a table of callbacks through which the system entry reaches the windows, island,
 * clipboard, link prompt and search, and adds the exit step and the quit keys. The search,
 * clipboard and link prompt callbacks look their service up when they run and do nothing if it is
 * absent; the lifecycle ones are bound at connection, so the lifecycle must be built first.
 * Settings are opened from a pool worker, while the exit step is posted to the main thread.
 */
#include "app/system_wiring.h"

#include <chrono>
#include <future>
#include <thread>

#include "app/clipboard_wiring.h"
#include "app/window_factory.h"
#include "native/key_watch.h"
#include "native/termination.h"
#include "storage/pages.h"
#include "system_entry/tray.h"

namespace pellora::app {

namespace {

system_entry::SettingsWindow settings_window(Services& services) {
  system_entry::SettingsWindow window;
  window.exists = [&services] { return services.desktop->has_window("settings"); };
  window.create = [&services](const std::string& section) {
    return create_window_route(services, "settings", section);
  };
  // Show comes first, and its failure returns before focus is tried.
  window.bring_forward = [&services]() -> Status {
    PL_TRY(services.desktop->show("settings"));
    return services.desktop->focus("settings");
  };
  window.check_archived = [&services](const std::string& id) -> Status {
    // The lease is taken before the store is used and moves into the storage run; the page itself
    // is dropped, since only finding it without error matters.
    auto permit = updates::lease(services.updates);
    if (!permit)
      return fail(permit.error());
    if (!services.store)
      return fail("保存服务不可用");
    auto page = storage::run(*services.store, std::move(*permit), [&](storage::Repository& repo) {
      return storage::collection_page(repo, id, "archived");
    });
    if (!page)
      return fail(page.error());
    return {};
  };
  return window;
}

constexpr auto kFocusBound = std::chrono::milliseconds(1500);
constexpr auto kFocusPoll = std::chrono::milliseconds(25);

// On the pool: an open island has the keyboard within the bound, or the user is told to click.
Status confirm_focus(Services& services, island::lifecycle::Service& lifecycle) {
  native::Desktop& desktop = *services.desktop;
  const auto deadline = std::chrono::steady_clock::now() + kFocusBound;
  try {
    // Decided once, before polling: a closed or hidden island needs no keyboard, so the loop is
    // skipped and the result is success.
    const bool wanted =
        call_on_main(desktop, [&] { return services.motion->expanded() && !lifecycle.hidden(); });
    while (wanted) {
      // Focus is tested before the deadline, so it is checked at least once and a focus gained
      // during the last sleep still counts. With 25 ms pauses in 1500 ms, about 60 checks fit at
      // most.
      if (call_on_main(desktop, [&] { return desktop.focused("main"); }))
        return {};
      if (std::chrono::steady_clock::now() >= deadline)
        return fail("未能自动聚焦，请点击便笺继续编辑。");
      std::this_thread::sleep_for(kFocusPoll);
    }
  } catch (const std::future_error&) {
    // A std::future_error, which an abandoned promise raises, becomes the same message instead of
    // leaving this function.
    return fail("未能自动聚焦，请点击便笺继续编辑。");
  }
  return {};
}

}  // namespace

void island_exit(Services& services) {
  // Only queues the work, so the caller may go on before anything has stopped.
  services.desktop->post([&services] {
    // The island lifecycle's stop: the clipboard poll and the link prompt end with it.
    if (services.lifecycle)
      services.lifecycle->stop();
    stop_clipboard_capture(services);
    // Authorised before quit, the same order as the restart after an update.
    services.system.authorize_exit();
    services.desktop->quit(0);
  });
}

void connect_system_entry(Services& services) {
  native::Desktop& desktop = *services.desktop;
  system_entry::Neighbours n;
  n.main = &desktop;
  n.events = &desktop;
  n.window_exists = [&desktop](std::string_view label) { return desktop.has_window(label); };
  n.window_focused = [&desktop](std::string_view label) { return desktop.focused(label); };
  n.exit = [&desktop](int code) { desktop.quit(code); };
  n.make_grabs = [] { return platform::shortcuts::desktop_grabs(); };
  n.watch_termination = [](std::function<void()> on_request) {
    return native::watch_termination(std::move(on_request));
  };
  n.make_tray = system_entry::desktop_tray(services.context.window_icon, services.host.data_root);
  n.island_exit = [&services]() -> Status {
    island_exit(services);
    return {};
  };
  // Without a lifecycle, as in lab runs, these four hooks stay unset. The raw pointer is kept, so
  // the service must not be replaced while they can run.
  if (auto* lifecycle = services.lifecycle.get()) {
    n.island_action = [lifecycle](std::string_view action) {
      return lifecycle->system_action(action);
    };
    n.wake_island = [lifecycle] { lifecycle->wake(); };
    n.island_hidden = [lifecycle] { return lifecycle->hidden(); };
    n.confirm_island_focus = [&services, lifecycle] { return confirm_focus(services, *lifecycle); };
  }
  n.island_expanded = [&services] { return services.motion && services.motion->expanded(); };
  n.cancel_link_prompt = [&services] { services.cancel_link_prompt(); };
  n.collection_started = [&services] {
    if (services.link_prompt)
      services.link_prompt->collection_started();
  };
  n.collection_failed = [&services] {
    if (services.link_prompt)
      services.link_prompt->collection_done();
  };
  n.pasteboard_sequence = [&services]() -> std::uint32_t {
    // Zero stands for no clipboard board.
    return services.clipboard_board ? services.clipboard_board->sequence() : 0;
  };
  n.quiesce_clipboard = [&services] {
    if (services.capture)
      services.capture->quiesce();
  };
  n.resume_clipboard = [&services] {
    if (services.capture)
      services.capture->resume();
  };
  n.stop_agent_listening = [&services] { services.host_lease.stop_listening(); };
  // The menu handler runs on the main thread, where alone the windows may be looked up.
  n.open_settings = [&services](std::string_view section) {
    if (!services.desktop->has_window("main"))
      return;
    // The section is copied into the job because the view may end before the worker runs; an error
    // can then only be reported as an event.
    services.pool.run([&services, section = std::string(section)] {
      auto opened = services.settings_navigation.open({"main"}, section, std::nullopt);
      if (!opened)
        services.desktop->emit_to("main", "island-error", json::to_text(opened.error()));
    });
  };
  // Lab runs have no clipboard window to open.
  n.toggle_clipboard_window = [&services] {
    if (services.normal && services.clipboard_window)
      services.clipboard_window->toggle();
  };
  // While the search window is open, the toggle shortcut asks it to close instead.
  n.search_active = [&services] { return services.search && services.search->active(); };
  n.search_outside = [&services]() -> Status {
    if (!services.search)
      return {};
    // The session is read at the moment of the call, not when the hooks are connected.
    return services.search->outside(true, services.search->session());
  };
  // The table is moved away here, so every hook must be set above this line.
  services.system.connect(std::move(n));
  services.settings_navigation.connect(desktop, desktop, settings_window(services));
}

void install_quit_paths(Services& services) {
  if (!services.normal)
    return;
  services.system.install_termination_guard();
  // Stands for the application menu's quit item, except while it is a combination to record.
  (void)native::watch_quit_key([&services] {
    if (services.system.recording_shortcut())
      return false;
    services.system.request_exit();
    return true;
  });
  (void)platform::shortcuts::watch_logo_presses(
      [&services](std::string_view label, const platform::shortcuts::HotKey& key) {
        // Presses from other windows are turned down before the recorder sees them.
        return label == "settings" && services.system.record_press(key);
      });
}

}  // namespace pellora::app
