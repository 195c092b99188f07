// Opening the history: checks that write nothing come first, then the migrations, each one
// transaction, so a file is left at version 0, 1 or 2 and never between.
#include <sqlite3.h>

#include <system_error>

#include "clipboard_history/store.h"
#include "platform/managed_dir.h"

namespace pellora::clipboard_history::store {
namespace {

// Foreign keys are a setting of the connection, not of the file, and SQLite ignores a change to it
// inside a transaction. They must therefore be on before any migration begins, or deleting an
// entry would leave its formats and thumbnail behind.
constexpr const char* kPragmas =
    "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
    "PRAGMA wal_autocheckpoint=256;";

// The fingerprint index is not unique, so the schema lets two entries share one. The version
// number is set in the same script, so it commits together with the tables.
constexpr const char* kVersion1Tables =
    "CREATE TABLE entries(id INTEGER PRIMARY KEY AUTOINCREMENT, fingerprint BLOB NOT NULL, "
    "text TEXT NOT NULL, copied_at INTEGER NOT NULL, used_at INTEGER, "
    "sort_order INTEGER NOT NULL UNIQUE);"
    "CREATE INDEX entries_fingerprint ON entries(fingerprint);"
    "CREATE TABLE formats(entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE, "
    "name TEXT NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY(entry_id,name));"
    "PRAGMA user_version=1;";

// Existing rows need defaults that can be read back: an empty JSON array for files, which entry_of
// parses, and NULL sizes, which mean no dimensions.
constexpr const char* kVersion2Changes =
    "ALTER TABLE entries ADD COLUMN kind TEXT NOT NULL DEFAULT 'text';"
    "ALTER TABLE entries ADD COLUMN files TEXT NOT NULL DEFAULT '[]';"
    "ALTER TABLE entries ADD COLUMN width INTEGER;"
    "ALTER TABLE entries ADD COLUMN height INTEGER;"
    "CREATE TABLE thumbnails(entry_id INTEGER PRIMARY KEY REFERENCES entries(id) "
    "ON DELETE CASCADE, png BLOB NOT NULL);"
    "PRAGMA user_version=2;";

// Must stay within the 100 to 5000 that the config table's CHECK accepts, or creating a new
// history fails.
constexpr std::uint32_t kDefaultLimit = 500;

// A file that SQLite cannot read as a database counts as damaged, like a failed check.
Status quick_check(sql::Db& db) {
  auto check = db.prepare("PRAGMA quick_check");
  // Preparing the check can already fail on an unreadable file, so both failures are folded into
  // one result and judged together below.
  auto row = check ? check->step() : Result<bool>(fail(check.error()));
  if (!row) {
    int code = db.error_code();
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
      return fail("剪贴板历史损坏；原文件已保留");
    return fail(row.error());
  }
  // SQLite answers with the single row ok when nothing is wrong; any other text describes a
  // problem.
  if (!*row || check->view(0) != "ok")
    return fail("剪贴板历史损坏；原文件已保留");
  return {};
}

// Gives 0 when the query returns no row.
Result<std::int64_t> single_integer(sql::Db& db, const char* query) {
  auto statement = db.prepare(query);
  if (!statement)
    return fail(statement.error());
  auto row = statement->step();
  if (!row)
    return fail(row.error());
  return *row ? statement->integer(0) : 0;
}

}  // namespace

// Steps build on each other: version 0 runs both blocks, 1 only the second, 2 neither. If the
// second step fails after the first has committed, the file is a valid version 1 and the next open
// carries on from there.
Status History::migrate(std::int64_t version) {
  if (version == 0) {
    auto tx = sql::Transaction::begin(db_);
    if (!tx)
      return fail(tx.error());
    PL_TRY(db_.exec(
        "CREATE TABLE config(id INTEGER PRIMARY KEY CHECK(id=1), max_entries INTEGER NOT NULL "
        "CHECK(max_entries BETWEEN 100 AND 5000), serial INTEGER NOT NULL CHECK(serial>=0));"));
    auto insert = db_.prepare("INSERT INTO config VALUES(1,?1,0)");
    if (!insert)
      return fail(insert.error());
    PL_TRY(insert->bind(1, std::int64_t{kDefaultLimit}).run());
    PL_TRY(db_.exec(kVersion1Tables));
    PL_TRY(tx->commit());
  }
  if (version <= 1) {
    auto tx = sql::Transaction::begin(db_);
    if (!tx)
      return fail(tx.error());
    PL_TRY(db_.exec(kVersion2Changes));
    PL_TRY(tx->commit());
  }
  return {};
}

Result<History> History::open(const std::filesystem::path& data_root) {
  std::filesystem::path folder = data_root / "clipboard-history";
  // Made, or found, without following a link on the way.
  if (auto made = platform::fs::managed::ManagedDir::ensure_root(folder); !made)
    return fail(made.error().message());
  auto db = sql::Db::open((folder / "history.db").string());
  if (!db)
    return fail(db.error());
  // The listing query names this function, so it must exist before the trial read at the end.
  PL_TRY(register_unicode_lower(*db));
  // Waits up to 1500 milliseconds for another connection's lock; set before the first read of the
  // file.
  if (sqlite3_busy_timeout(db->handle(), 1500) != SQLITE_OK)
    return fail(db->error());
  PL_TRY(quick_check(*db));
  auto version = single_integer(*db, "PRAGMA user_version");
  if (!version)
    return fail(version.error());
  if (*version < 0)
    return fail("user_version out of range: " + std::to_string(*version));
  if (*version > kSchemaVersion)
    return fail("剪贴板历史来自较新版本");
  auto tables = single_integer(
      *db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
  if (!tables)
    return fail(tables.error());
  // A new file has version 0 and no tables. Version 0 with tables means something else made it, so
  // it is refused before anything is written.
  if (*version == 0 && *tables > 0)
    return fail("无法识别剪贴板历史版本；原文件已保留");
  // Switching to WAL changes the file, so it has to wait until all the checks have passed.
  PL_TRY(db->exec(kPragmas));
  History history(std::move(*db));
  PL_TRY(history.migrate(*version));
  // A trial read that shows the settings row and the expected columns are there; an empty history
  // passes.
  PL_TRY(history.list("", 1));
  return history;
}

// Only the first call uses data_root. A failure is kept as well, so later calls repeat its text
// without trying again. The pointer refers into this cell and is valid only while the cell stays
// where it is.
Result<History*> HistoryCell::get(const std::filesystem::path& data_root) {
  if (std::holds_alternative<std::monostate>(state_)) {
    auto opened = History::open(data_root);
    if (opened) {
      state_.emplace<History>(std::move(*opened));
    } else {
      state_ = std::move(opened).error();
    }
  }
  if (auto* failure = std::get_if<std::string>(&state_))
    return fail(*failure);
  return &std::get<History>(state_);
}

}  // namespace pellora::clipboard_history::store
