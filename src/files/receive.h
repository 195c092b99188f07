// The receiving road shared by dropped, pasted and chosen files and by the agent's attach:
// one update-lease permit, the paths read and prepared outside the store's lock, then stored
// under it. The caller holds the image import slot. Runs on a pool thread and blocks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "files/store.h"
#include "lease/update_lease.h"
#include "storage/files.h"
#include "storage/store.h"

namespace pellora::files {

struct Road {
  storage::Storage& store;
  lease::UpdateLease& lease;
};

// Where the paths come from: a list already in hand, or a read (the pasteboard's file list)
// that answers none when there is no list.
using Paths = std::vector<std::string>;
using PathSource = std::function<Result<std::optional<Paths>>()>;

// None when the source had no paths; the store is consulted even then, so that a store that
// failed to open says so.
[[nodiscard]] Result<std::optional<Input>> receive(Road& road, const PathSource& source,
                                                   bool reference_only);

// One picture's bytes (a pasted screenshot) stored as an image node; the caller holds the slot.
[[nodiscard]] Result<Input> receive_picture(Road& road, std::string bytes);

// The records of `ids` in order, `available` telling whether each file opens now. A restricted
// caller (any window but "main") may only see files that some page still references.
[[nodiscard]] Result<std::vector<storage::files::FileRef>> resolve_files(
    Road& road, const std::vector<std::string>& ids, bool restricted);

}  // namespace pellora::files
