/*
 * Adapts the text and JSON helpers to SQLite's callback interface. Each callback checks its
 * arguments, computes a value and hands SQLite either a result or an error, which fails the
 * statement that made the call. register_functions adds them to one connection, and must run
 * before a statement that names them is prepared there.
 */
#include "storage/sql_functions.h"

#include <sqlite3.h>

#include <string>

#include "base/json.h"
#include "storage/text.h"

namespace pellora::storage {
namespace {

// The text is fetched before the size, because fetching may convert the value and the size must be
// that of the converted text. SQL NULL gives an empty view.
std::string_view text_of(sqlite3_value* value) {
  auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const int size = sqlite3_value_bytes(value);
  return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

void unicode_lower(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) != SQLITE_TEXT) {
    sqlite3_result_error(context, "unicode_lower expects text", -1);
    return;
  }
  auto lowered = text::lower(text_of(args[0]));
  if (!lowered) {
    sqlite3_result_error(context, "unicode_lower expects valid UTF-8", -1);
    return;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since `lowered` is gone when the callback
  // returns.
  sqlite3_result_text64(context, lowered->data(), lowered->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void unicode_contains(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) != SQLITE_TEXT || sqlite3_value_type(args[1]) != SQLITE_TEXT) {
    sqlite3_result_error(context, "unicode_contains expects text", -1);
    return;
  }
  // Kept between calls on a thread, so a scan over many rows can reuse its memory.
  thread_local std::string scratch;
  auto found = text::lower_contains(text_of(args[0]), text_of(args[1]), scratch);
  if (!found) {
    sqlite3_result_error(context, "unicode_contains expects valid UTF-8", -1);
    return;
  }
  sqlite3_result_int(context, *found ? 1 : 0);
}

void json_text(sqlite3_context* context, int, sqlite3_value** args) {
  const std::string_view source = text_of(args[0]);
  // Turns away NULL, objects, arrays and numbers by their first byte, without parsing them.
  if (source.empty() || source.front() != '"') {
    sqlite3_result_null(context);
    return;
  }
  auto value = json::parse(source);
  if (!value || !value->is_string()) {
    sqlite3_result_null(context);
    return;
  }
  const std::string& s = value->as_string();
  sqlite3_result_text64(context, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

Status register_functions(Db& db) {
  // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments, so these functions must
  // depend on nothing but their arguments.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  struct Entry {
    const char* name;
    int arguments;
    void (*call)(sqlite3_context*, int, sqlite3_value**);
  };
  for (const Entry& e :
       {Entry{"unicode_lower", 1, unicode_lower}, Entry{"unicode_contains", 2, unicode_contains},
        Entry{"json_text", 1, json_text}}) {
    if (sqlite3_create_function_v2(db.handle(), e.name, e.arguments, flags, nullptr, e.call,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(db.error());
  }
  return {};
}

}  // namespace pellora::storage
