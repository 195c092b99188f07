/*
 * Applies user requests to the history through the connection, settings, serial and eviction that
 * `History` provides. Writes open a transaction first and commit last, so each early return
 * between the two leaves the work uncommitted. Selections are checked for size and duplicates
 * before the database is touched. Reading payloads measures the whole selection before loading its
 * first entry.
 */
#include "clipboard_history/store_use.h"

#include <algorithm>
#include <set>

#include "platform/local_file.h"

namespace pellora::clipboard_history::store {

namespace {

pellora::Status check_selection(const std::vector<std::int64_t>& ids) {
  std::set<std::int64_t> distinct(ids.begin(), ids.end());
  if (ids.empty() || ids.size() > kMaxSelection || distinct.size() != ids.size())
    return fail("所选历史无效");
  return {};
}

}  // namespace

Result<LimitChange> configure(History& history, std::uint32_t limit,
                              const std::optional<Settings>& confirmed) {
  if (limit < kMinLimit || limit > kMaxLimit)
    return fail("历史条数须为 100–5000");
  auto tx = sql::Transaction::begin(history.db());
  if (!tx)
    return fail(tx.error());
  auto current = history.settings();
  if (!current)
    return fail(current.error());
  LimitChange change;
  change.settings = *current;
  // The subtraction is on unsigned values, so it is guarded: 500 entries with a new limit of 300
  // give 200, while 200 entries give 0 instead of wrapping round.
  change.remove_count = current->count > limit ? current->count - limit : 0;
  // Both limit and count must still equal what was confirmed; if the count has moved since, the
  // caller gets the current settings and `remove_count` back with `saved` false.
  const bool confirmed_now =
      confirmed && confirmed->limit == current->limit && confirmed->count == current->count;
  // Lowering without a matching confirmation is never applied, even when nothing would go.
  if (limit < current->limit && !confirmed_now)
    return change;
  auto update = history.db().prepare("UPDATE config SET max_entries=?1 WHERE id=1");
  if (!update)
    return fail(update.error());
  PL_TRY(update->bind(1, std::int64_t{limit}).run());
  PL_TRY(history.evict());
  auto after = history.settings();
  if (!after)
    return fail(after.error());
  PL_TRY(tx->commit());
  change.settings = *after;
  change.saved = true;
  return change;
}

pellora::Status mark_used(History& history, const std::vector<std::int64_t>& ids,
                          std::int64_t now_ms) {
  PL_TRY(check_selection(ids));
  auto tx = sql::Transaction::begin(history.db());
  if (!tx)
    return fail(tx.error());
  auto update = history.db().prepare("UPDATE entries SET used_at=?1,sort_order=?2 WHERE id=?3");
  if (!update)
    return fail(update.error());
  for (std::int64_t id : ids) {
    // A fresh serial per id makes later ids rank higher: with the serial at 10, ids 7 and 3 get 11
    // and 12.
    auto order = history.next_order();
    if (!order)
      return fail(order.error());
    PL_TRY(update->bind(1, std::max<std::int64_t>(now_ms, 0)).bind(2, *order).bind(3, id).run());
    // Checked straight after the entry's update, because `next_order` runs an UPDATE on the same
    // connection. One missing id abandons the whole selection before the commit.
    if (history.db().changes() != 1)
      return fail("所选历史已不在列表中；未更新排序");
    update->reset();
  }
  return tx->commit();
}

Result<std::vector<formats::Snapshot>> payloads(History& history,
                                                const std::vector<std::int64_t>& ids) {
  PL_TRY(check_selection(ids));
  // The sum over no rows is NULL, which coalesce turns into 0; the loop below takes 0 as a missing
  // entry.
  auto size =
      history.db().prepare("SELECT coalesce(sum(length(bytes)),0) FROM formats WHERE entry_id=?1");
  if (!size)
    return fail(size.error());
  std::uint64_t total = 0;
  for (std::int64_t id : ids) {
    size->bind(1, id);
    auto row = size->step();
    if (!row)
      return fail(row.error());
    const std::int64_t bytes = *row ? size->integer(0) : 0;
    size->reset();
    if (bytes <= 0)
      return fail("部分所选历史已不存在；未更改剪贴板");
    total += static_cast<std::uint64_t>(bytes);
    if (total > kMaxSelectionBytes)
      return fail("所选内容超过 64 MiB；请减少选择");
  }
  std::vector<formats::Snapshot> out;
  for (std::int64_t id : ids) {
    auto one = history.payload(id);
    if (!one)
      return fail(one.error());
    out.push_back(std::move(*one));
  }
  return out;
}

Listing check_files(Listing listing) {
  // An entry without files counts as available, since `all_of` is true for an empty range.
  for (Entry& entry : listing.entries)
    entry.available = std::all_of(entry.files.begin(), entry.files.end(), [](const auto& path) {
      return platform::fs::LocalFile::open(path).has_value();
    });
  return listing;
}

}  // namespace pellora::clipboard_history::store
