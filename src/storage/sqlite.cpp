/*
 * Owns the SQLite handles and turns result codes into Status and Result values. A Db hands out
 * statements in two ways: prepare gives one to the caller, and cached lends one that stays in the
 * Db. Binding does not report failure at once; the statement remembers the first error and step
 * returns it, so binds can be chained. Transaction sends its BEGIN, COMMIT and ROLLBACK through
 * the Db it points to, which must stay in place until the transaction ends.
 */
#include "storage/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace pellora::storage {

Result<Db> Db::open(const std::string& path) {
  sqlite3* raw = nullptr;
  // A link planted at the database's name is refused, not followed out of the data root.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Takes ownership before the result is checked, because SQLite usually returns a handle even
  // when opening fails, and that handle must be closed too.
  Db db(raw);
  if (rc != SQLITE_OK) {
    return fail(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  return db;
}

// Cached statements hold the sqlite3 pointer and not the address of the Db, so they stay valid
// after the move.
Db::Db(Db&& other) noexcept : db_(other.db_), cache_(std::move(other.cache_)) {
  other.db_ = nullptr;
}

Db& Db::operator=(Db&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    cache_ = std::move(other.cache_);
  }
  return *this;
}

Db::~Db() {
  close();
}

void Db::close() {
  // Cached statements are finalised before the connection closes. If a statement from prepare is
  // still alive, sqlite3_close_v2 puts off the real close until that one is finalised.
  cache_.clear();
  if (db_)
    sqlite3_close_v2(db_);
  db_ = nullptr;
}

Status Db::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(error());
  return {};
}

Result<Statement> Db::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The length is passed, so `sql` need not end in a zero byte.
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK)
    return fail(error());
  return Statement(db_, stmt);
}

Result<Db::Borrowed> Db::cached(const char* sql) {
  // Two live borrows of one literal would drive the same statement, and the first to end would
  // reset it under the other. End one borrow before taking the next.
  auto it = cache_.find(sql);
  if (it != cache_.end())
    return Borrowed(it->second.get());
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    return fail(error());
  auto kept = std::make_unique<Statement>(db_, stmt);
  // The statement lives on the heap, so this pointer survives a rehash of the map.
  Statement* out = kept.get();
  cache_.emplace(sql, std::move(kept));
  return Borrowed(out);
}

Result<std::optional<Db::Borrowed>> Db::first_row(const char* sql, std::string_view key) {
  auto statement = cached(sql);
  if (!statement)
    return fail(statement.error());
  (*statement)->bind(1, key);
  auto row = (*statement)->step();
  if (!row)
    return fail(row.error());
  if (!*row)
    return std::optional<Borrowed>();
  // Moving the borrow out keeps the row current for the caller. On the other paths the borrow ends
  // here and resets the statement.
  return std::optional<Borrowed>(std::move(*statement));
}

Status Db::run_each(std::initializer_list<const char*> sqls, std::string_view key) {
  for (const char* sql : sqls) {
    auto statement = cached(sql);
    if (!statement)
      return fail(statement.error());
    (*statement)->bind(1, key);
    PL_TRY((*statement)->run());
  }
  return {};
}

std::string Db::error() const {
  return sqlite3_errmsg(db_);
}

std::int64_t Db::changes() const {
  return sqlite3_changes64(db_);
}

int Db::error_code() const {
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5,
  // SQLITE_BUSY.
  return sqlite3_errcode(db_) & 0xFF;
}

std::int64_t Db::last_row_id() const {
  return sqlite3_last_insert_rowid(db_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), bind_error_(other.bind_error_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_)
      sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
    bind_error_ = other.bind_error_;
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_)
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::string_view text) {
  const int rc =
      sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  // Keeps the first failure; later binds do not overwrite it.
  if (rc != SQLITE_OK && !bind_error_)
    bind_error_ = rc;
  return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
  const int rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK && !bind_error_)
    bind_error_ = rc;
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK && !bind_error_)
    bind_error_ = rc;
  return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value) {
  return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind_null(int index) {
  const int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK && !bind_error_)
    bind_error_ = rc;
  return *this;
}

Status Statement::bind_status() const {
  if (bind_error_)
    return fail(sqlite3_errstr(bind_error_));
  return {};
}

Result<bool> Statement::step() {
  // Without this check a parameter whose bind failed would be NULL, and the statement would run
  // with it.
  PL_TRY(bind_status());
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  // The message is copied before the reset, since a later call on the connection may replace it.
  std::string message = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  return fail(std::move(message));
}

Status Statement::run() {
  while (true) {
    auto row = step();
    if (!row)
      return fail(row.error());
    if (!*row)
      return {};
  }
}

void Statement::reset() {
  // sqlite3_reset leaves bindings in place, so they are cleared separately. Its return value only
  // repeats the error of the last step.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  bind_error_ = 0;
}

Result<std::vector<std::string>> Statement::texts() {
  std::vector<std::string> out;
  while (true) {
    auto row = step();
    if (!row)
      return fail(row.error());
    if (!*row)
      return out;
    out.push_back(text(0));
  }
}

std::string Statement::text(int column) const {
  return std::string(view(column));
}

std::string_view Statement::view(int column) const {
  auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

// integer() reads NULL as 0; this keeps the two apart.
std::optional<std::int64_t> Statement::optional_integer(int column) const {
  if (is_null(column))
    return std::nullopt;
  return integer(column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Result<Transaction> Transaction::begin(Db& db) {
  // IMMEDIATE takes the write lock now, so a busy database fails here and not at the first write.
  PL_TRY(db.exec("BEGIN IMMEDIATE"));
  return Transaction(&db);
}

Transaction::~Transaction() {
  if (db_)
    (void)db_->exec("ROLLBACK");
}

// May be called once. db_ is cleared first so that the destructor does nothing afterwards. A
// failed COMMIT can leave the transaction open, hence the ROLLBACK here; the error returned is
// that of the COMMIT.
Status Transaction::commit() {
  Db* db = std::exchange(db_, nullptr);
  if (auto done = db->exec("COMMIT"); !done) {
    (void)db->exec("ROLLBACK");
    return done;
  }
  return {};
}

}  // namespace pellora::storage
