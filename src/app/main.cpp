// The desktop application: data root, single instance, context, desktop, first windows, loop.
// Fatal start-up failures print one line on standard error and exit with 101; a desktop that
// cannot start writes logs/startup-error.txt and exits with 1.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include "agent/commands.h"
#include "agent/reveal.h"
#include "app/appearance_wiring.h"
#include "app/clipboard_window_wiring.h"
#include "app/clipboard_wiring.h"
#include "app/context_thread.h"
#include "app/core_commands.h"
#include "app/document_store.h"
#include "app/files_wiring.h"
#include "app/lab_windows.h"
#include "app/preview_wiring.h"
#include "app/search_wiring.h"
#include "app/services.h"
#include "app/system_wiring.h"
#include "app/update_wiring.h"
#include "app/window_factory.h"
#include "app/window_policy.h"
#include "files/validate_drop_image.h"
#include "island/commands.h"
#include "platform/data_root.h"
#include "platform/links.h"
#include "platform/status_file.h"
#include "system_entry/commands.h"
#include "system_entry/tray.h"

namespace pellora::app {
namespace {

constexpr int kFatal = 101;

[[noreturn]] void fatal(const std::string& line) {
  std::cerr << line << '\n';
  std::exit(kFatal);
}

// Another instance holds the lease: a quiet launch ends at once; an interactive one asks the
// running instance to show itself, for at most 3 s.
[[noreturn]] void second_instance(const std::filesystem::path& root,
                                  const std::vector<std::string>& args) {
  if (shell::normal_mode(args) && !shell::has_argument(args, "--agent-start") &&
      !shell::has_argument(args, "--autostart"))
    agent::reveal_existing(root, "production");
  std::exit(0);
}

protocol::transport::HostLease take_lease(const std::filesystem::path& root,
                                          const std::vector<std::string>& args) {
  auto lease = protocol::transport::HostLease::acquire(root);
  if (lease)
    return std::move(*lease);
  bool agent_start = shell::has_argument(args, "--agent-start");
  if (lease.error().code == EWOULDBLOCK)
    second_instance(root, args);
  if (agent_start)
    std::exit(0);
  fatal("Cannot acquire application host lease: " + lease.error().message());
}

// The program as it was started: an update replaces its folder, and the restart runs the new
// program from the same path.
Launch remember_launch(const std::vector<std::string>& args) {
  std::error_code error;
  auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return {error ? std::filesystem::path() : program, args};
}

// Replaces this process with the installed program, after both locks are given back.
int restart(Services& services, const Launch& launch) {
  services.store.reset();
  {
    auto released = std::move(services.host_lease);
  }
  std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
  for (const auto& arg : launch.args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(launch.program.c_str(), argv.data());
  std::cerr << "Pellora could not restart: " << std::strerror(errno) << '\n';
  return 1;
}

Status setup(Services& services, const Launch& launch,
             std::future<std::unique_ptr<storage::Storage>> opening) {
  install_quit_paths(services);
  open_document_store(services, std::move(opening));
  register_file_commands(services);
  register_preview(services);
  register_appearance_commands(services);
  build_clipboard_capture(services);
  services.start_appearance = startup_appearance(services);
  island::register_window_commands(services.commands, *services.motion, *services.store_road,
                                   *services.desktop);
  start_clipboard_window(services);
  PL_TRY(create_window_route(services, "main", "appearance"));
  // The tray is made once the island's page is ready; its library maps while the page starts.
  if (services.normal)
    services.pool.run([] { system_entry::prepare_tray(); });
  // The update scheduler starts here in every mode.
  start_updates(services, launch);
  if (services.normal)
    services.agent.start(
        {.agent = services.agent.agent(),
         .main = *services.desktop,
         .events = *services.desktop,
         .store = *services.store,
         .lease = services.updates.update_lease(),
         .import_slot = services.import_slot,
         .app_version = services.context.version_text,
         .profile = std::string(protocol::runtime::profile_name(services.host.profile)),
         .wake_island =
             [&services] {
               if (services.lifecycle)
                 services.lifecycle->wake();
             }},
        services.pool, services.host_lease);
  return {};
}

int run(std::vector<std::string> args) {
  std::signal(SIGPIPE, SIG_IGN);
  const Launch launch = remember_launch(args);
  auto run_id = protocol::runtime::test_run_id();
  auto root = platform::fs::prepare_data_root(protocol::runtime::Profile::production, run_id);
  if (!root)
    fatal(root.error());
  protocol::transport::HostLease lease = take_lease(*root, args);
  auto context = build_context_on_thread();
  if (!context)
    fatal(context.error());
  // The database opens while the desktop starts; leaving early waits for it.
  std::future<std::unique_ptr<storage::Storage>> opening;
  if (shell::normal_mode(args))
    opening = start_opening_store(*root);

  Services services(std::move(args),
                    shell::Host{.data_root = *root, .automation = run_id.has_value()},
                    std::move(lease), std::move(*context));
  register_commands(services.commands, services);
  system_entry::register_commands(services.commands, services.system, services.settings_navigation);
  agent::register_commands(services.commands, services.agent.agent(),
                           services.context.version_text);
  LabWindows lab_windows(services);
  lab::register_commands(services.commands, services.sample, lab_windows);
  files::add_validate_drop_image(services.commands, services.import_slot,
                                 services.normal || shell::has_argument(services.args, "--poc-04"));

  native::DesktopOptions options;
  options.webview_dir = (*root / "webview").string();
  options.policy = services.context.policy;
  options.version = services.context.version_text;
  options.window_icon = services.context.window_icon;
  options.automation = run_id.has_value();
  options.navigation_allowed = [](std::string_view address) {
    return platform::links::local_navigation(address, false);
  };
  auto desktop = native::Desktop::start(std::move(options), services.context.assets,
                                        services.context.permissions, services.commands);
  if (!desktop) {
    (void)platform::fs::write_status(*root, "startup-error.txt", desktop.error());
    std::cerr << "Pellora startup failed: " << desktop.error() << '\n';
    return 1;
  }
  services.desktop = std::move(*desktop);
  build_link_prompt(services);
  island::motion::Hooks island_hooks = link_prompt_hooks(services);
  // The status item's first entry reads "收起便笺" while the island is open.
  island_hooks.expansion_changed = [&services](bool expanded) {
    services.system.update_menu(expanded, std::nullopt);
  };
  services.motion = std::make_unique<island::motion::Motion>(*services.desktop, *services.desktop,
                                                             std::move(island_hooks));
  const bool agent_start = shell::has_argument(services.args, "--agent-start");
  if (shell::island_lifecycle_enabled(services.args)) {
    island::lifecycle::Neighbours neighbours{
        .cancel_link_prompt = [&services] { services.cancel_link_prompt(); },
        .hidden_changed =
            [&services, was_hidden = false](bool hidden) mutable {
              services.system.update_menu(std::nullopt, hidden);
              // The island hiding takes the image preview with it, without returning focus.
              if (hidden && !was_hidden && services.preview)
                services.preview->request_close(false);
              was_hidden = hidden;
            },
        .pressed_outside =
            [&services] {
              if (services.clipboard_window && services.clipboard_window->pressed_outside())
                return true;
              // Focus has gone to the other application: the preview leaves it there.
              if (services.preview && services.desktop->visible("preview")) {
                services.preview->request_close(false);
                return true;
              }
              return false;
            },
        .clipboard_open =
            [&services] {
              return services.clipboard_window && services.clipboard_window->shown_session() != 0;
            },
        .end_clipboard =
            [&services] {
              if (services.clipboard_window)
                services.clipboard_window->cancel();
            }};
    join_search_to_lifecycle(services, neighbours);
    services.lifecycle = std::make_unique<island::lifecycle::Service>(
        *services.motion, *services.desktop, agent_start, std::move(neighbours));
  }
  island::lifecycle::register_commands(services.commands, services.lifecycle.get(),
                                       *services.desktop);
  island::register_commands(
      services.commands, *services.motion,
      {.agent_start = agent_start,
       .motion_enabled = shell::island_motion_enabled(services.args),
       .island_enabled = shell::island_enabled(services.args),
       // The island's "ready" is the moment its page listens for the exit request.
       .intercept = [&services](const island::motion::Action& action) -> Result<bool> {
         if (std::holds_alternative<island::motion::action::Ready>(action.kind)) {
           services.system.exit_listener_ready();
           start_clipboard_capture(services);
         }
         return services.lifecycle ? services.lifecycle->intercept(action) : false;
       },
       .hidden = [&services] { return services.lifecycle && services.lifecycle->hidden(); }});
  connect_system_entry(services);
  connect_search_window(services);
  services.desktop->set_listener([&services](const native::WindowEvent& event, bool& prevent) {
    on_window_event(services, event, prevent);
  });
  // The setup hook runs on the loop's first turn, before any window exists.
  services.desktop->post([&services, &launch, &opening] {
    if (auto done = setup(services, launch, std::move(opening)); !done)
      fatal("Pellora setup failed: " + done.error());
  });
  int code = services.desktop->run();
  // First, so that a check or download under way has ended by the time the pool is joined.
  services.updates.stop_transfers();
  stop_clipboard_capture(services);
  (void)services.system.on_run_event(system_entry::RunEvent::exit);
  services.import_slot.close();
  if (services.preview)
    services.preview->stop();
  services.agent.stop();
  if (services.search)
    services.search->drop_requests();
  services.update_scheduler.reset();
  services.pool.shutdown();
  if (code == system_entry::kRestartCode && services.updates.installing())
    return restart(services, launch);
  return code;
}

}  // namespace
}  // namespace pellora::app

int main() {
  return pellora::app::run(pellora::shell::process_arguments());
}
