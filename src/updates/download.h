// Command `update_download`: fetches the pending release's package into memory, reporting
// progress at most every 120 ms, refusing a body longer or shorter than the announced size and
// one whose signature does not verify, and keeps the verified bytes in the pending update.
// Blocking, on a worker; holds the operation lock throughout and takes no update lease.
#pragma once

#include <string_view>

#include "base/result.h"
#include "updates/check.h"

namespace pellora::updates {

// The package of `release`, its signature checked against the feed's key and version rule.
[[nodiscard]] Updater<void> verify_package(const FeedSettings& settings, const Release& release,
                                           std::string_view bytes);

[[nodiscard]] Result<Status> update_download(Updates& updates, const Feed& feed,
                                             std::string_view label);

}  // namespace pellora::updates
