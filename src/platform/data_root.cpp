/*
 * Runs the start-up steps in order, each building on the path found before it, and stops at the
 * first failure with that step's reason after a fixed prefix.
 */
#include "platform/data_root.h"

#include "platform/managed_dir.h"
#include "platform/status_file.h"
#include "protocol/data_base.h"

namespace pellora::platform::fs {

Result<std::filesystem::path> prepare_data_root(protocol::runtime::Profile profile,
                                                const std::optional<std::string>& run_id) {
  auto base = protocol::data_base();
  if (!base)
    return fail("Cannot locate application data: " + base.error());
  auto root = protocol::runtime::data_root(*base, profile, run_id);
  if (!root)
    return fail("Invalid application data directory: " + root.error());
  if (auto made = managed::ManagedDir::ensure_root(*root); !made)
    return fail("Invalid application data directory: " + made.error().message());
  // Needs the root made above; only success matters here, and the result is dropped when the if
  // ends.
  if (auto logs = open_logs(*root, true); !logs)
    return fail("Cannot create application data directory: " + logs.error().message());
  return *root;
}

}  // namespace pellora::platform::fs
