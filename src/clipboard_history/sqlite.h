// A thin RAII layer over SQLite for the history database: one connection, statements that bind
// and read text and blobs with lengths, and an immediate transaction that rolls back unless
// committed. Failures are SQLite's own message text. Used under the document store's lock only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pellora::clipboard_history::sql {

class Statement;

class Db {
 public:
  // Read-write, created when missing; SQLite's own mutex is off (the caller serialises).
  [[nodiscard]] static Result<Db> open(const std::string& path);
  Db() = default;
  Db(Db&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Db& operator=(Db&& other) noexcept;
  ~Db();

  [[nodiscard]] Status exec(const char* sql);
  [[nodiscard]] Result<Statement> prepare(std::string_view sql);
  std::string error() const;
  int error_code() const;
  std::int64_t last_row_id() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Db(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
  }
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  // Parameters are numbered from 1; values are copied by SQLite.
  Statement& bind_text(int index, std::string_view text);
  Statement& bind_blob(int index, std::string_view bytes);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::optional<std::int64_t> value);

  // True while a row is available.
  [[nodiscard]] Result<bool> step();
  // Runs to the end, ignoring rows.
  [[nodiscard]] Status run();
  // Clears the bindings and rewinds, so that the statement can run again.
  void reset();

  std::string_view view(int column) const;  // text or blob, valid until the next step
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optional_integer(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  int bind_error_ = 0;
};

// BEGIN IMMEDIATE; rolls back when dropped unless `commit` succeeded.
class Transaction {
 public:
  [[nodiscard]] static Result<Transaction> begin(Db& db);
  Transaction(Transaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();
  [[nodiscard]] Status commit();

 private:
  explicit Transaction(Db* db) : db_(db) {}
  Db* db_;
};

}  // namespace pellora::clipboard_history::sql
