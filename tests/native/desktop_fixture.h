// A desktop for tests with the test page embedded and one floating "main" window, as the
// island has it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/pool.h"
#include "native/desktop.h"
#include "shell/embedded.h"

namespace pellora::testing {

struct TestDesktop {
  Pool pool;
  shell::Commands commands{pool};
  shell::Assets assets{{shell::embedded::kAssets, shell::embedded::kAssetCount},
                       {shell::embedded::kScriptHashes, shell::embedded::kScriptHashCount}};
  shell::Permissions permissions{{shell::embedded::kGrants, shell::embedded::kGrantCount}};
  std::unique_ptr<native::Desktop> desktop;

  // With `run_pages`, the views load the embedded probe page; otherwise they stay blank.
  Status start(const std::string& name, bool run_pages = false) {
    native::DesktopOptions options;
    if (run_pages)
      options.navigation_allowed = [](std::string_view address) {
        return address.starts_with("app://localhost/");
      };
    options.webview_dir = (std::filesystem::temp_directory_path() /
                           ("pellora-" + name + "-" + std::to_string(getpid())))
                              .string();
    options.policy = std::string(shell::embedded::kPolicy);
    auto d = native::Desktop::start(std::move(options), assets, permissions, commands);
    if (!d)
      return fail(d.error());
    desktop = std::move(*d);
    native::WindowSpec window_spec;
    window_spec.label = "main";
    window_spec.route = "index.html?window=main";
    window_spec.floating = true;
    window_spec.centred = false;
    window_spec.accepts_key = false;
    window_spec.min_width = window_spec.min_height = 1;
    return desktop->create_window(window_spec);
  }
};

}  // namespace pellora::testing
