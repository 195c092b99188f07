// The application context: the fixed start-up record that the desktop layer is built from.
// Built once, on its own thread, from the data compiled in by the build; read-only afterwards.
#pragma once

#include <string>

#include "base/json.h"
#include "base/result.h"
#include "shell/assets.h"
#include "shell/permissions.h"

namespace pellora::shell {

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

struct Context {
  std::string product_name;
  std::string version_text;
  Version version;
  std::string identifier;
  std::string policy;
  std::string development_policy;
  std::string development_url;
  // The "updater" settings: endpoints (empty when the build names no update host), pubkey,
  // requireSignedVersion, windows.
  json::Value updater;
  std::string window_icon;  // PNG, possibly empty
  Assets assets;
  Permissions permissions;
};

// Fails only when a compiled-in constant does not parse, which the build already refuses.
Result<Context> build_context(Assets assets, Permissions permissions);

}  // namespace pellora::shell
