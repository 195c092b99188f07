// Page and preference operations on the open repository (run under the store's lock).
// A refused or failed save changes nothing: every write of a save shares one immediate
// transaction, which rolls back on any failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "storage/document.h"
#include "storage/page.h"
#include "storage/repository.h"

namespace pellora::storage {

struct Preferences {
  Settings settings;
  std::optional<std::string> warning;
};

// The note link a save creates with it: the new target page and the source's stored revision.
struct PageLink {
  std::string target;
  std::uint64_t base = 0;
};

[[nodiscard]] Result<Preferences> preferences(Repository& repo);
[[nodiscard]] Status save_settings(Repository& repo, const Settings& settings);
[[nodiscard]] Result<Index> index(Repository& repo);
// Every daily page, validated with its images verified, and the preferences as stored.
[[nodiscard]] Result<Loaded> load(Repository& repo);
// The page with this id in any collection, validated with its images verified.
[[nodiscard]] Result<Page> page(Repository& repo, std::string_view id);
// The same, only while the page is in `state`.
[[nodiscard]] Result<Page> collection_page(Repository& repo, std::string_view id,
                                           std::string_view state);
// Validates the page (`compact` is its document's compact text) and verifies every image it
// shows; answers the image ids. An image the stored page already showed may have lost its file
// since: it is kept, so that such a page can still be opened (which logs the damaged asset),
// edited, saved and moved; only whole images may be added.
[[nodiscard]] Result<IdSet> validate_with_assets(Repository& repo, const Page& page,
                                                 std::string_view compact);
// The image's bytes, checked against its registered size and its digest.
[[nodiscard]] Result<std::string> read_asset(Repository& repo, std::string_view id);
[[nodiscard]] Result<Receipt> save_with_link(Repository& repo, std::string_view request_id,
                                             const Page& page, const std::optional<PageLink>& link);

}  // namespace pellora::storage

namespace pellora::storage::organization {

// The store's clock: milliseconds since the Unix epoch, 0 before it.
std::int64_t now();
// Upserts the settings row with the record as it stands, unchecked.
[[nodiscard]] Status write_current(Db& db, const Settings& settings);

}  // namespace pellora::storage::organization
