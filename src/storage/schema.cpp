/*
 * Brings a database from an older schema version up to kSchemaVersion, one step at a time. For
 * each version migrate runs the SQL, fills the search text where the step adds that column, and
 * records the number before going on. Later steps alter or read tables made by earlier ones, so
 * their order is fixed. No transaction is opened here, so whether an upgrade is all or nothing
 * rests with the caller.
 */
#include "storage/schema.h"

#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "storage/document.h"

namespace pellora::storage {
namespace {

// References to pages and images carry no cascade here, so they have to be deleted before the rows
// they name. Positions are not unique, which is why listings also sort by page_id.
constexpr const char* kVersion1 = R"(
CREATE TABLE pages(
  page_id TEXT PRIMARY KEY,
  schema_version INTEGER NOT NULL,
  revision INTEGER NOT NULL CHECK(revision>0),
  title TEXT NOT NULL,
  document_json TEXT NOT NULL,
  position INTEGER NOT NULL);
CREATE TABLE assets(asset_id TEXT PRIMARY KEY, mime TEXT NOT NULL, bytes INTEGER NOT NULL);
CREATE TABLE page_asset_refs(
  page_id TEXT NOT NULL REFERENCES pages(page_id),
  asset_id TEXT NOT NULL REFERENCES assets(asset_id),
  PRIMARY KEY(page_id,asset_id));
CREATE TABLE schema_migrations(version INTEGER PRIMARY KEY);
)";

// The check on id limits the table to a single row.
constexpr const char* kVersion2 =
    "CREATE TABLE settings(id INTEGER PRIMARY KEY CHECK(id=1), json TEXT NOT NULL);";

// Existing pages become daily through the column default, and their search text stays empty until
// the backfill. A NULL deleted_from passes its check. The index serves both the ordered listing of
// a collection and the save's search for its highest position.
constexpr const char* kVersion3 = R"(
ALTER TABLE pages ADD COLUMN state TEXT NOT NULL DEFAULT 'daily'
  CHECK(state IN ('daily','archived','deleted'));
ALTER TABLE pages ADD COLUMN archived_at INTEGER;
ALTER TABLE pages ADD COLUMN deleted_at INTEGER;
ALTER TABLE pages ADD COLUMN deleted_from TEXT CHECK(deleted_from IN ('daily','archived'));
ALTER TABLE pages ADD COLUMN search_text TEXT NOT NULL DEFAULT '';
ALTER TABLE assets ADD COLUMN orphan_since INTEGER;
CREATE TABLE retired_pages(page_id TEXT PRIMARY KEY);
CREATE INDEX pages_collection ON pages(state,position);
)";

// Both tables with id=1 hold at most one row, so the appearance can reference one image at most.
constexpr const char* kVersion4 = R"(
CREATE TABLE appearance(id INTEGER PRIMARY KEY CHECK(id=1), revision INTEGER NOT NULL,
  json TEXT NOT NULL);
CREATE TABLE icon_assets(asset_id TEXT PRIMARY KEY REFERENCES assets(asset_id) ON DELETE CASCADE);
CREATE TABLE appearance_asset_refs(id INTEGER PRIMARY KEY CHECK(id=1),
  asset_id TEXT NOT NULL REFERENCES assets(asset_id));
)";

// Deleting a page drops its file references, while a registered file cannot be deleted as long as
// a page names it. The unique path_key allows one entry per key.
constexpr const char* kVersion5 = R"(
CREATE TABLE file_refs(ref_id TEXT PRIMARY KEY, path TEXT NOT NULL, path_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL);
CREATE TABLE page_file_refs(
  page_id TEXT NOT NULL REFERENCES pages(page_id) ON DELETE CASCADE,
  ref_id TEXT NOT NULL REFERENCES file_refs(ref_id),
  PRIMARY KEY(page_id,ref_id));
)";

// Pages that predate this column keep 0 until a save changes their title or document.
constexpr const char* kVersion6 =
    "ALTER TABLE pages ADD COLUMN modified_at INTEGER NOT NULL DEFAULT 0;";

// The icon of an older appearance becomes the first entry of the icon library.
constexpr const char* kVersion7 = R"(
CREATE TABLE icon_library(id TEXT PRIMARY KEY, asset_id TEXT REFERENCES assets(asset_id),
  json TEXT NOT NULL);
CREATE TABLE icon_sheets(asset_id TEXT PRIMARY KEY REFERENCES assets(asset_id) ON DELETE CASCADE,
  json TEXT NOT NULL);
INSERT INTO icon_library(id, asset_id, json)
SELECT v, v, json_object('id', v, 'name', '原有图标', 'assetId', v, 'emoji', NULL, 'columns', 1,
    'delays', json_array(100), 'scale', 1, 'x', 0, 'y', 0, 'tint', NULL, 'poster', 0,
    'revision', 1)
FROM (SELECT json_extract(json, '$.icon.kind') AS k, json_extract(json, '$.icon.value') AS v
      FROM appearance)
WHERE k = 'asset' AND EXISTS (SELECT 1 FROM assets WHERE asset_id = v);
INSERT INTO icon_library(id, asset_id, json)
SELECT 'legacy-emoji', NULL, json_object('id', 'legacy-emoji', 'name', 'Emoji', 'assetId', NULL,
    'emoji', v, 'columns', 1, 'delays', json_array(100), 'scale', 1, 'x', 0, 'y', 0,
    'tint', NULL, 'poster', 0, 'revision', 1)
FROM (SELECT json_extract(json, '$.icon.kind') AS k, json_extract(json, '$.icon.value') AS v
      FROM appearance)
WHERE k = 'emoji';
)";

// Every page gets its plain text; the documents are read into memory before the first update.
Status backfill_search_text(Db& db) {
  // SQLite does not define whether a running SELECT sees rows changed meanwhile, so reading ends
  // before writing starts. The cost is holding all documents in memory at once.
  std::vector<std::pair<std::string, std::string>> rows;
  {
    auto select = db.prepare("SELECT page_id, document_json FROM pages");
    if (!select)
      return fail(select.error());
    PL_TRY(for_each_row(
        *select, [&](const Statement& row) { rows.emplace_back(row.text(0), row.text(1)); }));
  }
  auto update = db.prepare("UPDATE pages SET search_text = ?2 WHERE page_id = ?1");
  if (!update)
    return fail(update.error());
  for (const auto& [id, document] : rows) {
    // A single document that does not parse stops the whole upgrade.
    auto parsed = json::parse(document);
    if (!parsed)
      return fail(parsed.error());
    update->bind(1, id).bind(2, organization::plain(*parsed));
    PL_TRY(update->run());
    // A SQLite statement must be reset before the next row's values can be bound.
    update->reset();
  }
  return {};
}

Status record(Db& db, std::uint32_t version) {
  const std::string n = std::to_string(version);
  const std::string sql =
      "INSERT INTO schema_migrations(version) VALUES(" + n + "); PRAGMA user_version=" + n + ";";
  return db.exec(sql.c_str());
}

}  // namespace

Status migrate(Db& db, std::uint32_t from) {
  static constexpr const char* kSteps[] = {kVersion1, kVersion2, kVersion3, kVersion4,
                                           kVersion5, kVersion6, kVersion7};
  // `from` is the version already reached, 0 for an empty database. Starting from 5, the first
  // step run is kSteps[5], which is kVersion6. With `from` at kSchemaVersion or above nothing runs
  // and the answer is success. Raising kSchemaVersion needs a matching entry in kSteps.
  for (std::uint32_t version = from + 1; version <= kSchemaVersion; ++version) {
    PL_TRY(db.exec(kSteps[version - 1]));
    // The backfill needs the column this step has just added, and runs before the version is
    // recorded, so a recorded version 3 means the texts were filled.
    if (version == 3)
      PL_TRY(backfill_search_text(db));
    PL_TRY(record(db, version));
  }
  return {};
}

}  // namespace pellora::storage
