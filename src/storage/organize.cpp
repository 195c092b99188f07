/*
 * Runs one organization change from request to answer. organize_with_intent() drops expired undo
 * records, loads the settings into a Work, and lets reorder(), move() or undo() act on it inside a
 * transaction. The settings are written back before the commit, while the in-memory undo records
 * change only after it. That order keeps the records in step with the database when a step fails.
 */
#include <set>

#include "storage/organization_steps.h"
#include "storage/pages.h"
#include "storage/retention.h"

namespace pellora::storage::organization {
namespace {

Result<std::vector<std::string>> daily_ids(Repository& repo) {
  auto select = repo.db.cached("SELECT page_id FROM pages WHERE state = 'daily'");
  if (!select)
    return fail(select.error());
  return (*select)->texts();
}

// Enters the new record under a fresh token and keeps at most 64, dropping the smallest.
std::string remember(Repository& repo, Undo record, std::int64_t now) {
  // The serial keeps two changes in the same millisecond apart: now 1700 with undo_serial at 4
  // gives "1700-5".
  std::string token = std::to_string(now) + "-" + std::to_string(++repo.undo_serial);
  repo.undo.emplace(token, std::move(record));
  while (repo.undo.size() > kMaxUndo)
    repo.undo.erase(repo.undo.begin());
  return token;
}

}  // namespace

Result<std::int64_t> next_daily_position(Repository& repo) {
  // An aggregate yields a row even for an empty list, where max is NULL and the result is -1 + 1 =
  // 0. That is why the row is not tested below.
  auto row = repo.db.first_row("SELECT coalesce(max(position), -1) + 1 FROM pages WHERE state = ?1",
                               "daily");
  if (!row)
    return fail(row.error());
  return (**row)->integer(0);
}

Status reorder(Work& work, const std::vector<std::string>& ids) {
  auto daily = daily_ids(work.repo);
  if (!daily)
    return fail(daily.error());
  const std::set<std::string> wanted(ids.begin(), ids.end());
  const std::set<std::string> stored(daily->begin(), daily->end());
  // The size test catches duplicates: a, a, b makes a set of two from three ids. The set test
  // demands exactly the stored daily pages.
  if (wanted.size() != ids.size() || wanted != stored)
    return fail("页面列表已改变，请重试排序");
  // Renumbers from 0 without gaps. The revision is untouched, so a reorder does not invalidate a
  // pending undo.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto update = work.repo.db.cached("UPDATE pages SET position = ?2 WHERE page_id = ?1");
    if (!update)
      return fail(update.error());
    (*update)->bind(1, ids[i]).bind(2, static_cast<std::int64_t>(i));
    PL_TRY((*update)->run());
  }
  return {};
}

Result<Changed> organize_with_intent(Repository& repo, const Change& change, std::int64_t now,
                                     bool silent) {
  purge_undo(repo, now);
  const auto token = repo.undo.find(change.token);
  const bool known_token = change.kind == Change::Kind::undo && token != repo.undo.end();
  if (change.kind == Change::Kind::move || known_token) {
    const std::string& id = known_token ? token->second.page_id : change.id;
    // Only success matters here: a page that cannot be read stops the change before the
    // transaction begins.
    auto read = page(repo, id);
    if (!read)
      return fail(read.error());
  }
  auto before = index(repo);
  if (!before)
    return fail(before.error());
  Work work{.repo = repo, .now = now, .silent = silent, .settings = before->settings};
  auto transaction = Transaction::begin(repo.db);
  if (!transaction)
    return fail(transaction.error());
  switch (change.kind) {
    case Change::Kind::reorder:
      PL_TRY(reorder(work, change.ids));
      break;
    case Change::Kind::move:
      PL_TRY(move(work, change));
      break;
    case Change::Kind::undo:
      if (!known_token)
        return fail("撤销已过期");
      PL_TRY(undo(work, token->second));
      break;
  }
  PL_TRY(write_current(repo.db, work.settings));
  PL_TRY(transaction->commit());
  // Erased only after the commit, so a failed undo keeps its record. The iterator stays valid
  // because nothing else is erased in between.
  if (known_token)
    repo.undo.erase(token);
  if (work.record)
    work.out.undo = remember(repo, std::move(*work.record), now);
  // The change is already committed; an error from this read does not take it back.
  auto after = index(repo);
  if (!after)
    return fail(after.error());
  work.out.index = std::move(*after);
  return std::move(work.out);
}

}  // namespace pellora::storage::organization
