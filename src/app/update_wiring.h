// The update operations as the application runs them: the feed settings from the build (and,
// in a test run only, from PELLORA_UPDATE_HOST, PELLORA_UPDATE_PUBLIC_KEY and
// PELLORA_UPDATE_CA_FILE), the installer's neighbours, the commands and the scheduler.
// Main thread, once the desktop runs.
#pragma once

#include <filesystem>

#include "app/services.h"
#include "updates/feed.h"

namespace pellora::app {

// The folder of the program, and the program itself, as they were at start.
struct Launch {
  std::filesystem::path program;
  std::vector<std::string> args;
};

updates::FeedSettings feed_settings(const json::Value& updater, bool test_run);

// Registers the update commands and starts the scheduler.
void start_updates(Services& services, const Launch& launch);

}  // namespace pellora::app
