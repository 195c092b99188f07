/*
 * Opens the data directory and turns the outcome into a Storage object, which exists even when
 * opening fails. open_repository() takes the writer lock, checks the database before any
 * migration, then migrates and reads the index once. Storage::open() keeps either the repository
 * or the error text, and runs maintenance only on a repository that opened. The remaining methods
 * report that state and log failed operations.
 */
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "storage/pages.h"
#include "storage/retention.h"
#include "storage/root_files.h"
#include "storage/schema.h"
#include "storage/sql_functions.h"
#include "storage/store.h"

namespace pellora::storage {
namespace {

constexpr const char* kLockMessage = "此数据目录已在另一进程中打开，或不可写；未执行清理";

// Checks run before anything is written, so that a refused file stays as it was.
Status check_untouched(Db& db, std::uint32_t& version) {
  {
    // The inner scope ends the check's statement before the version is read.
    auto check = db.prepare("PRAGMA quick_check");
    // A file of garbage makes the check itself fail rather than answer.
    if (!check)
      return fail("数据库完整性检查失败；原数据未被替换");
    auto row = check->step();
    if (!row || !*row || check->view(0) != "ok")
      return fail("数据库完整性检查失败；原数据未被替换");
  }
  auto read = db.prepare("PRAGMA user_version");
  if (!read)
    return fail(read.error());
  auto row = read->step();
  if (!row)
    return fail(row.error());
  // SQLite stores user_version as a signed number, so a negative value is refused before the cast
  // could turn it into a large version.
  const std::int64_t raw = *row ? read->integer(0) : 0;
  if (raw < 0 || raw > std::numeric_limits<std::uint32_t>::max())
    return fail("user_version out of range");
  version = static_cast<std::uint32_t>(raw);
  if (version > kSchemaVersion)
    return fail("数据由较新版本创建，请使用较新版本打开");
  auto tables = db.prepare(
      "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
      "ESCAPE '\\'");
  if (!tables)
    return fail(tables.error());
  auto counted = tables->step();
  if (!counted)
    return fail(counted.error());
  // Version 0 is accepted only for a database with no tables of its own, as a new file has. Tables
  // without a version mean that something else wrote them.
  if (version == 0 && tables->integer(0) != 0)
    return fail("无法识别的数据版本；原数据未被替换");
  return {};
}

Result<Repository> open_repository(const std::filesystem::path& root) {
  PL_TRY(ensure_root(root));
  // Declared before db and repo, so on an early return it is destroyed after them: the database
  // closes while the lock is still held.
  auto lock = writer_lock(root / "writer.lock");
  if (!lock)
    return fail(kLockMessage);
  PL_TRY(ensure_root(root));
  auto db = Db::open((root / "pellora.db").string());
  if (!db)
    return fail(db.error());
  // Until the checks pass, closing must not fold a write-ahead log left beside the file into
  // it: a refused database stays as it was, log included.
  sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  PL_TRY(register_functions(*db));
  sqlite3_busy_timeout(db->handle(), 1500);
  std::uint32_t version = 0;
  PL_TRY(check_untouched(*db, version));
  sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // Runs before the transaction begins, because SQLite ignores a change to foreign_keys inside one
  // and cannot switch to WAL there.
  PL_TRY(
      db->exec("PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
               "PRAGMA wal_autocheckpoint=256;"));
  {
    // All migration steps commit together; a failing one returns before the commit.
    auto transaction = Transaction::begin(*db);
    if (!transaction)
      return fail(transaction.error());
    PL_TRY(migrate(*db, version));
    PL_TRY(transaction->commit());
  }
  PL_TRY(open_folder(root, "assets", true));
  Repository repo{.root = root, .db = std::move(*db)};
  // The result is dropped here. The read only proves that the migrated data can be listed before
  // the store is handed out.
  auto checked = index(repo);
  if (!checked)
    return fail(checked.error());
  repo.writer_lock = std::move(*lock);
  return repo;
}

}  // namespace

// Never returns null; callers learn of a failure through ready() or open_error().
std::unique_ptr<Storage> Storage::open(const std::filesystem::path& root, bool sweep) {
  auto store = std::make_unique<Storage>();
  auto repo = open_repository(root);
  if (!repo) {
    write_status(root, "storage-error.txt",
                 "Storage startup validation failed; existing data retained.\n");
    store->error_ = std::move(repo).error();
    return store;
  }
  // Incomplete maintenance is noted in a file but does not keep the store from opening.
  if (!maintain(*repo, organization::now(), sweep))
    write_status(root, "maintenance-error.txt", "Maintenance incomplete; retry on next start.\n");
  // Read again because maintenance may have changed the pages or settings.
  if (auto after = index(*repo))
    store->snapshot_ = after->settings;
  store->repository_ = std::move(*repo);
  return store;
}

std::unique_ptr<Storage> Storage::failed(std::string error) {
  auto store = std::make_unique<Storage>();
  store->error_ = std::move(error);
  return store;
}

bool Storage::ready() {
  std::lock_guard guard(mutex_);
  return repository_.has_value() && !poisoned_;
}

// Reports only a failure to open: a store that opened and was poisoned later still answers nothing
// here, while ready() is false.
std::optional<std::string> Storage::open_error() {
  std::lock_guard guard(mutex_);
  if (repository_)
    return std::nullopt;
  return error_;
}

// Reads the same fields as ready() without taking mutex_, so the caller must already hold it.
Status Storage::usable() const {
  if (poisoned_)
    return fail("保存服务不可用");
  if (!repository_)
    return fail(error_);
  return {};
}

// Needs an open repository, whose root it dereferences. The fraction is padded to nine digits: 12
// seconds and 345 nanoseconds give "12.000000345s".
void Storage::record_failure() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  char line[64];
  std::snprintf(line, sizeof line, "%lld.%09llds storage operation failed\n",
                static_cast<long long>(seconds.count()), static_cast<long long>(nanos.count()));
  write_status(repository_->root, "storage-error.txt", line);
}

}  // namespace pellora::storage
