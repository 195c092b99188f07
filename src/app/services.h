// The process-wide services, members of one struct built in order by main and handed, piece
// by piece, to the features that need them. Nothing is looked up by type.
//
// Lives on main's stack for the whole run. Teardown: the pool is shut down first (releasing
// every worker), then the desktop closes its windows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/service.h"
#include "base/pool.h"
#include "clipboard_history/capture.h"
#include "clipboard_history/store.h"
#include "clipboard_history/target.h"
#include "clipboard_history/window.h"
#include "files/commands.h"
#include "image/import_slot.h"
#include "island/lifecycle_service.h"
#include "island/motion.h"
#include "lab/sample.h"
#include "link_prompt/prompt.h"
#include "native/desktop.h"
#include "organizer/organizer.h"
#include "platform/fonts.h"
#include "preview/preview.h"
#include "protocol/host_lease.h"
#include "search_window/search_window.h"
#include "shell/commands.h"
#include "shell/context.h"
#include "shell/host.h"
#include "shell/launch.h"
#include "storage/assets_commands.h"
#include "storage/commands.h"
#include "storage/store.h"
#include "system_entry/service.h"
#include "system_entry/settings_open.h"
#include "updates/check.h"
#include "updates/updates.h"

namespace pellora::app {

struct Services {
  Services(std::vector<std::string> arguments, shell::Host host_record,
           protocol::transport::HostLease lease, shell::Context built)
      : args(std::move(arguments)),
        normal(shell::normal_mode(args)),
        host(std::move(host_record)),
        host_lease(std::move(lease)),
        updates(host.data_root),
        system({.data_root = host.data_root,
                .normal = normal,
                .production = host.profile == protocol::runtime::Profile::production,
                .autostarted = shell::has_argument(args, "--autostart"),
                .updates = &updates}),
        sample(host.started),
        context(std::move(built)) {}

  std::vector<std::string> args;
  bool normal;
  shell::Host host;
  protocol::transport::HostLease host_lease;
  updates::Updates updates;
  system_entry::Service system;
  system_entry::SettingsNavigation settings_navigation;
  lab::Sample sample;
  shell::Context context;
  Pool pool;
  shell::Commands commands{pool};
  std::unique_ptr<native::Desktop> desktop;
  // The island's motion, built once the desktop runs; the factory starts it for "main".
  std::unique_ptr<island::motion::Motion> motion;
  // The island's full-screen lifecycle, normal mode only; built beside the motion.
  std::unique_ptr<island::lifecycle::Service> lifecycle;
  // The one permit shared by every image and icon import.
  image::ImportSlot import_slot;
  // Opened by the setup hook; its commands are registered there, before any window exists.
  std::unique_ptr<storage::Storage> store;
  std::optional<storage::Road> store_road;
  std::optional<storage::AssetCommands> asset_road;
  // The file commands' roads, registered with the store's commands.
  std::optional<files::FileCommands> file_road;
  // The image preview window's selection and life.
  std::unique_ptr<preview::Preview> preview;
  // The appearance record read in the setup hook, for the island's first controller; later
  // controllers carry over the values of the earlier one.
  std::optional<island::motion::Appearance> start_appearance;
  // The settings window's organization requests, carried out by the main window.
  organizer::Organizer organizer;
  // The installed font families, read once they are first asked for.
  platform::fonts::FamilyCache fonts;
  // The agent host: its state from the start, its listener from the setup hook.
  agent::Service agent;
  // The X selection, absent outside normal mode or without one; the capture service over it,
  // or, unstarted, over a board that reads nothing.
  std::unique_ptr<clipboard_history::native::Board> clipboard_board;
  std::unique_ptr<clipboard_history::native::Board> absent_board;
  std::unique_ptr<clipboard_history::Service> capture;
  // The copied-link prompt, built with the desktop; its runtime lives while the island runs.
  std::unique_ptr<link_prompt::Prompt> link_prompt;
  void cancel_link_prompt() const {
    if (link_prompt)
      link_prompt->cancel();
  }
  // The clipboard window and the desktop it pastes into, built by the setup hook in every run;
  // the window reads and reorders the capture's history database.
  std::unique_ptr<clipboard_history::target::Seat> clipboard_seat;
  std::unique_ptr<clipboard_history::window::ClipboardWindow> clipboard_window;
  // The island's theme as its backdrop last reported it (main thread), which the search and
  // clipboard windows' planes follow.
  bool island_light = false;
  // The floating search window's sessions; built with the desktop.
  std::unique_ptr<search_window::SearchWindow> search;
  // Scheduled update checks, from the setup hook; stopped before the desktop goes.
  std::unique_ptr<updates::Scheduler> update_scheduler;
};

}  // namespace pellora::app
