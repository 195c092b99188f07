/*
 * Purges pages that have been in recently deleted for too long and keeps the orphan time of images
 * up to date, both in one transaction, then runs the file sweep if asked. Expired undo records are
 * dropped first, because the pages named by the remaining ones are held back from the purge.
 */
#include "storage/retention.h"

#include <set>
#include <string>
#include <vector>

namespace pellora::storage {
namespace {

// Ids that some page, the appearance or the icon library names. The NULL of an emoji entry is
// filtered out, since NOT IN over a list holding NULL is never true.
constexpr const char* kReferenced =
    "SELECT asset_id FROM page_asset_refs UNION SELECT asset_id FROM appearance_asset_refs "
    "UNION SELECT asset_id FROM icon_library WHERE asset_id IS NOT NULL";

// The comparison is strict: a page deleted at 1000 first qualifies when `now` is 2592001001. A
// NULL deletion time never matches.
Result<std::vector<std::string>> expired_pages(Repository& repo, std::int64_t now) {
  auto select =
      repo.db.cached("SELECT page_id FROM pages WHERE state = 'deleted' AND deleted_at < ?1");
  if (!select)
    return fail(select.error());
  (*select)->bind(1, now - kDeletedKeepMs);
  return (*select)->texts();
}

// The retired id stays behind so that a late save or link cannot bring the page back. Image
// references go before the page row because their foreign key has no cascade; file references are
// declared with one.
Status purge_page(Repository& repo, const std::string& id) {
  return repo.db.run_each(
      {"INSERT OR IGNORE INTO retired_pages(page_id) VALUES(?1)",
       "DELETE FROM page_asset_refs WHERE page_id = ?1", "DELETE FROM pages WHERE page_id = ?1"},
      id);
}

// Runs after the purge, so images shown only by purged pages start their clock in the same pass.
// Only a NULL time is stamped: an image orphaned at 100 still says 100 after a pass at 500, and
// loses the time once something names it again.
Status mark_orphans(Repository& repo, std::int64_t now) {
  static const std::string clear = std::string(
                                       "UPDATE assets SET orphan_since = NULL WHERE orphan_since "
                                       "IS NOT NULL AND asset_id IN (") +
                                   kReferenced + ")";
  static const std::string mark =
      std::string(
          "UPDATE assets SET orphan_since = ?1 WHERE orphan_since IS NULL AND asset_id NOT IN (") +
      kReferenced + ")";
  auto first = repo.db.cached(clear.c_str());
  if (!first)
    return fail(first.error());
  PL_TRY((*first)->run());
  auto second = repo.db.cached(mark.c_str());
  if (!second)
    return fail(second.error());
  (*second)->bind(1, now);
  return (*second)->run();
}

}  // namespace

void organization::purge_undo(Repository& repo, std::int64_t now) {
  std::erase_if(repo.undo, [now](const auto& entry) { return entry.second.expiry < now; });
}

Result<std::uint64_t> maintain(Repository& repo, std::int64_t now, bool sweep) {
  organization::purge_undo(repo, now);
  std::set<std::string> protected_ids;
  for (const auto& [token, record] : repo.undo)
    protected_ids.insert(record.page_id);

  std::uint64_t purged = 0;
  {
    auto transaction = Transaction::begin(repo.db);
    if (!transaction)
      return fail(transaction.error());
    auto ids = expired_pages(repo, now);
    if (!ids)
      return fail(ids.error());
    for (const auto& id : *ids) {
      if (protected_ids.contains(id))
        continue;
      PL_TRY(purge_page(repo, id));
      ++purged;
    }
    PL_TRY(mark_orphans(repo, now));
    PL_TRY(transaction->commit());
  }
  if (sweep)
    PL_TRY(sweep_files(repo, now));
  return purged;
}

}  // namespace pellora::storage
