// A thin RAII layer over the SQLite C interface: one connection, prepared statements that bind
// and read text with lengths (documents may hold U+0000), and an immediate transaction that
// rolls back unless committed. Errors are SQLite's own message text, passed on unchanged.
// Not thread-safe: the store's mutex serialises every use of a connection.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pellora::storage {

class Statement;

class Db {
 public:
  // Opens read-write, creating the file, with URI names and without SQLite's own mutex.
  [[nodiscard]] static Result<Db> open(const std::string& path);
  Db() = default;
  Db(Db&& other) noexcept;
  Db& operator=(Db&& other) noexcept;
  ~Db();

  [[nodiscard]] Status exec(const char* sql);
  // A fresh statement, finalised when dropped.
  [[nodiscard]] Result<Statement> prepare(std::string_view sql);
  // A statement kept for the life of the connection, reset when the borrow ends so that it
  // holds no read lock. `sql` must be a string literal: its address is the key.
  class Borrowed;
  [[nodiscard]] Result<Borrowed> cached(const char* sql);

  // Runs the cached `sql` with `key` bound to ?1 and answers it standing on its first row, or
  // none when there is no row.
  [[nodiscard]] Result<std::optional<Borrowed>> first_row(const char* sql, std::string_view key);

  // Runs each cached statement in turn with `key` bound to ?1.
  [[nodiscard]] Status run_each(std::initializer_list<const char*> sqls, std::string_view key);

  std::string error() const;
  std::int64_t changes() const;
  int error_code() const;  // the primary result code of the last call
  std::int64_t last_row_id() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Db(sqlite3* db) : db_(db) {}
  void close();

  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, std::unique_ptr<Statement>> cache_;
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  // Parameters are numbered from 1. Text is copied by SQLite.
  Statement& bind(int index, std::string_view text);
  Statement& bind_blob(int index, std::string_view bytes);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::optional<std::int64_t> value);
  Statement& bind_null(int index);

  // True while a row is available; a failure carries SQLite's message.
  [[nodiscard]] Result<bool> step();
  // Runs to the end, ignoring rows.
  [[nodiscard]] Status run();
  // Resets and clears bindings so that a cached statement can be used again.
  void reset();

  // The first column of every remaining row, as text.
  [[nodiscard]] Result<std::vector<std::string>> texts();

  std::string text(int column) const;
  std::string_view view(int column) const;  // valid until the next step
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optional_integer(int column) const;
  bool is_null(int column) const;

 private:
  Status bind_status() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  int bind_error_ = 0;
};

class Db::Borrowed {
 public:
  explicit Borrowed(Statement* statement) : statement_(statement) {}
  Borrowed(Borrowed&& other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
  Borrowed& operator=(Borrowed&&) = delete;
  ~Borrowed() {
    if (statement_)
      statement_->reset();
  }
  Statement* operator->() const { return statement_; }
  Statement& operator*() const { return *statement_; }

 private:
  Statement* statement_;
};

// BEGIN IMMEDIATE on construction; rolls back on destruction unless `commit` succeeded.
class Transaction {
 public:
  [[nodiscard]] static Result<Transaction> begin(Db& db);
  Transaction(Transaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();
  [[nodiscard]] Status commit();

 private:
  explicit Transaction(Db* db) : db_(db) {}
  Db* db_ = nullptr;
};

// Steps through every remaining row: `take` sees each one and, where it answers a Status, a
// failure there ends the read with it. A failed step fails the read.
template <class Take>
[[nodiscard]] Status for_each_row(Statement& statement, Take take) {
  for (;;) {
    auto row = statement.step();
    if (!row)
      return fail(row.error());
    if (!*row)
      return {};
    const Statement& current = statement;
    if constexpr (std::is_void_v<std::invoke_result_t<Take&, const Statement&>>) {
      take(current);
    } else {
      PL_TRY(take(current));
    }
  }
}

// Reads one page of rows from a statement that asks for one row more than `page`: `take` sees
// each row of the page; the answer says whether more follow. A failed step fails the read.
template <class Take>
[[nodiscard]] Result<bool> read_page(Statement& statement, std::size_t page, Take take) {
  for (std::size_t taken = 0;; ++taken) {
    auto row = statement.step();
    if (!row)
      return fail(row.error());
    if (!*row)
      return false;
    if (taken == page)
      return true;
    take(static_cast<const Statement&>(statement));
  }
}

}  // namespace pellora::storage
