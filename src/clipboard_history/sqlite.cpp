/*
 * Wraps SQLite's C handles in owning types and turns its result codes into results with a message.
 * A Db opens the connection and prepares statements; a Statement is bound, stepped, read and, for
 * another run, reset. Bind failures are held back and reported by the next step, which lets binds
 * be chained. A Transaction borrows its Db, which must therefore stay in place until the
 * transaction ends. Statements must be gone before their connection closes, since SQLite refuses
 * to close one that still has them.
 */
#include "clipboard_history/sqlite.h"

#include <sqlite3.h>

namespace pellora::clipboard_history::sql {

Result<Db> Db::open(const std::string& path) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and the message belongs to it,
    // so the text is copied before the close. The handle is null only when it could not be
    // allocated.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return fail(message);
  }
  sqlite3_extended_result_codes(db, 1);
  return Db(db);
}

Db& Db::operator=(Db&& other) noexcept {
  // Without this test, self-assignment would close the connection it is meant to keep.
  if (this != &other) {
    sqlite3_close(db_);
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

Db::~Db() {
  sqlite3_close(db_);
}

Status Db::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(error());
  return {};
}

// Compiles only the first statement in the text; scripts with several go through exec.
Result<Statement> Db::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    return fail(error());
  }
  return Statement(db_, stmt);
}

std::string Db::error() const {
  return sqlite3_errmsg(db_);
}
int Db::error_code() const {
  // Extended codes are on, and the low byte is the primary code: 267 gives 11, SQLITE_CORRUPT.
  return sqlite3_errcode(db_) & 0xFF;
}
std::int64_t Db::last_row_id() const {
  return sqlite3_last_insert_rowid(db_);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::bind_text(int index, std::string_view text) {
  int rc =
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  // The first failure is kept, as it is the one that explains the rest.
  if (rc != SQLITE_OK && bind_error_ == 0)
    bind_error_ = rc;
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  // A zero-length blob must still bind as a blob, not as NULL.
  int rc = sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                               SQLITE_TRANSIENT);
  if (rc != SQLITE_OK && bind_error_ == 0)
    bind_error_ = rc;
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK && bind_error_ == 0)
    bind_error_ = rc;
  return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value) {
  if (value)
    return bind(index, *value);
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK && bind_error_ == 0)
    bind_error_ = rc;
  return *this;
}

Result<bool> Statement::step() {
  // A statement with a failed bind never runs, so it cannot act on a missing value.
  if (bind_error_ != 0)
    return fail(sqlite3_errstr(bind_error_));
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  return fail(sqlite3_errmsg(db_));
}

Status Statement::run() {
  for (;;) {
    auto row = step();
    if (!row)
      return fail(row.error());
    if (!*row)
      return {};
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  // Otherwise one failed bind would make every later run fail too.
  bind_error_ = 0;
}

// NULL and a zero-length value both give an empty view; is_null tells them apart.
std::string_view Statement::view(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
  return data ? std::string_view(static_cast<const char*>(data), size) : std::string_view();
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::optional<std::int64_t> Statement::optional_integer(int column) const {
  if (is_null(column))
    return std::nullopt;
  return integer(column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Result<Transaction> Transaction::begin(Db& db) {
  // Takes the write lock at once, so a busy database shows up here and not halfway through the
  // writes.
  PL_TRY(db.exec("BEGIN IMMEDIATE"));
  return Transaction(&db);
}

Transaction::~Transaction() {
  // A destructor cannot report a failure, so the result is dropped.
  if (db_)
    (void)db_->exec("ROLLBACK");
}

Status Transaction::commit() {
  PL_TRY(db_->exec("COMMIT"));
  // Reached only after a successful COMMIT; if that fails, the pointer stays and the destructor
  // rolls back.
  db_ = nullptr;
  return {};
}

}  // namespace pellora::clipboard_history::sql
