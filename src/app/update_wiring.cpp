/*
 * Turns the updater configuration into feed settings and ties the update operations to the running
 * program. Startup fills a shared feed and an install host of callbacks, registers the commands
 * with both, then starts the scheduler on the same feed. An install verifies the package first,
 * and the restart ends the program with its own exit code.
 */
#include "app/update_wiring.h"

#include <cstdlib>

#include "system_entry/exit_gate.h"
#include "updates/operations.h"
#include "updates/package.h"

namespace pellora::app {
namespace {

// A missing key and a value of another type both give an empty string.
std::string text_of(const json::Value& object, std::string_view key) {
  const json::Value* item = object.find(key);
  return item && item->is_string() ? item->as_string() : std::string();
}

// An unset variable comes back empty, like one set to nothing; the null check is needed because a
// string cannot be built from null.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

updates::FeedSettings feed_settings(const json::Value& updater, bool test_run) {
  updates::FeedSettings settings;
  // Only the first endpoint is read; a missing, empty or mistyped list leaves the default in
  // place.
  if (const json::Value* endpoints = updater.find("endpoints");
      endpoints && endpoints->is_array() && !endpoints->as_array().empty() &&
      endpoints->as_array().front().is_string())
    settings.endpoint = endpoints->as_array().front().as_string();
  settings.public_key = text_of(updater, "pubkey");
  if (const json::Value* required = updater.find("requireSignedVersion");
      required && required->is_bool())
    settings.require_signed_version = required->as_bool();
  // A test run brings its own feed, key and certificate authority; verification stays on.
  if (test_run) {
    // Only the host comes from the environment; the path still comes from the configuration.
    if (auto host = env("PELLORA_UPDATE_HOST"); !host.empty())
      settings.endpoint = "https://" + host + text_of(updater, "endpointPath");
    if (auto key = env("PELLORA_UPDATE_PUBLIC_KEY"); !key.empty())
      settings.public_key = key;
    settings.ca_file = env("PELLORA_UPDATE_CA_FILE");
  }
  // The packages come from the feed's own host.
  constexpr std::string_view kScheme = "https://";
  if (settings.endpoint.starts_with(kScheme)) {
    auto rest = std::string_view(settings.endpoint).substr(kScheme.size());
    // Runs after the test override, so it follows the endpoint in use. A rest of "host:8443/feed"
    // gives "host:8443", port included; without a slash the whole rest is kept.
    settings.download_host = std::string(rest.substr(0, rest.find('/')));
  }
  return settings;
}

void start_updates(Services& services, const Launch& launch) {
  bool test_run = protocol::runtime::test_run_id().has_value();
  auto feed = std::make_shared<updates::Feed>();
  feed->settings = feed_settings(services.context.updater, test_run);
  feed->running_version = services.context.version_text;
  feed->publish = [&services](const updates::Status& s) {
    services.desktop->emit("update-state", json::to_text(s));
  };
  auto host = std::make_shared<updates::InstallHost>();
  host->main = services.desktop.get();
  // A window whose page was never loaded has nothing to save and would never answer.
  host->labels = [&services] {
    std::vector<std::string> listening;
    for (auto& label : services.desktop->labels()) {
      if (services.desktop->loaded(label))
        listening.push_back(std::move(label));
    }
    return listening;
  };
  host->emit = [&services](std::string_view name, std::string payload) -> Status {
    // The desktop's emit gives no result used here, so this step reports success.
    services.desktop->emit(name, std::move(payload));
    return {};
  };
  host->wake_island = [&services] {
    if (services.lifecycle)
      services.lifecycle->wake();
  };
  host->quiesce_clipboard = [&services] {
    if (services.capture)
      services.capture->quiesce();
  };
  host->resume_clipboard = [&services] {
    if (services.capture)
      services.capture->resume();
  };
  // An idle retirement that is destroying the preview window finishes before the labels are
  // collected.
  host->wait_preview = [&services] {
    if (services.preview)
      services.preview->wait_for_idle_close();
  };
  // Copied so that the install callback owns its settings and folder and does not depend on the
  // launch record.
  auto settings = feed->settings;
  auto bundle = launch.program.parent_path();
  host->install = [settings, bundle](const updates::Release& release,
                                     const std::string& bytes) -> updates::Updater<void> {
    // A failed check returns here, before the bytes reach the installer.
    if (auto verified = updates::verify_package(settings, release, bytes); !verified)
      return verified;
    return updates::install_package(bytes, bundle);
  };
  host->restart = [&services] {
    services.system.authorize_exit();
    services.desktop->quit(system_entry::kRestartCode);
  };
  updates::register_operations(services.commands, services.updates, feed, host);
  services.update_scheduler = std::make_unique<updates::Scheduler>(services.updates, *feed);
}

}  // namespace pellora::app
