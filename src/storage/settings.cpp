/*
 * Keeps the window preferences as one JSON document in row 1 of the settings table, and supplies
 * the clock in milliseconds. Saving validates first and then inserts or replaces that row. Reading
 * falls back to defaults when the row is absent or unusable, the latter with a warning, so only a
 * database error makes it fail.
 */
#include <chrono>

#include "base/json.h"
#include "storage/pages.h"

namespace pellora::storage {

std::int64_t organization::now() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  if (since.count() < 0)
    return 0;
  return duration_cast<milliseconds>(since).count();
}

Status organization::write_current(Db& db, const Settings& settings) {
  auto upsert = db.cached(
      "INSERT INTO settings(id, json) VALUES(1, ?1) "
      "ON CONFLICT(id) DO UPDATE SET json = excluded.json");
  if (!upsert)
    return fail(upsert.error());
  (*upsert)->bind(1, json::to_text(settings));
  return (*upsert)->run();
}

Result<Preferences> preferences(Repository& repo) {
  auto select = repo.db.cached("SELECT json FROM settings WHERE id = 1");
  if (!select)
    return fail(select.error());
  auto row = (*select)->step();
  if (!row)
    return fail(row.error());
  if (!*row)
    return Preferences{};
  // The view points into the current row, so it is parsed before the borrow ends and resets the
  // statement.
  auto stored = json::parse_as<Settings>((*select)->view(0));
  if (!stored || !stored->valid())
    return Preferences{.warning = "窗口偏好无法读取，暂用默认位置；便笺内容保留"};
  return Preferences{.settings = std::move(*stored)};
}

Status save_settings(Repository& repo, const Settings& settings) {
  if (!settings.valid())
    return fail("无效的窗口偏好");
  return organization::write_current(repo.db, settings);
}

}  // namespace pellora::storage
