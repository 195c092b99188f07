// unicode_lower(text): the Unicode lower case of a text value, for case-blind search. ASCII
// text, by far the most common, is lowered without ICU so that a search costs little more
// than a plain scan.
#include <sqlite3.h>
#include <unicode/ucasemap.h>

#include <cstring>

#include "clipboard_history/store.h"

namespace pellora::clipboard_history::store {
namespace {

bool lower_ascii(const unsigned char* in, int size, char* out) {
  for (int i = 0; i < size; ++i) {
    unsigned char c = in[i];
    if (c >= 0x80)
      return false;
    out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return true;
}

struct CaseMap {
  UCaseMap* map = nullptr;
  CaseMap() {
    UErrorCode status = U_ZERO_ERROR;
    map = ucasemap_open("", 0, &status);
  }
  ~CaseMap() { ucasemap_close(map); }
};

void lower_icu(sqlite3_context* context, const char* in, int size) {
  thread_local CaseMap root;
  UCaseMap* map = root.map;
  UErrorCode status = U_ZERO_ERROR;
  if (!map) {
    sqlite3_result_error(context, "unicode_lower: no case map", -1);
    return;
  }
  int capacity = size + size / 2 + 16;
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto* out = static_cast<char*>(sqlite3_malloc(capacity));
    if (!out) {
      sqlite3_result_error_nomem(context);
      return;
    }
    status = U_ZERO_ERROR;
    int length = ucasemap_utf8ToLower(map, out, capacity, in, size, &status);
    if (U_SUCCESS(status)) {
      sqlite3_result_text(context, out, length, sqlite3_free);
      return;
    }
    sqlite3_free(out);
    if (status != U_BUFFER_OVERFLOW_ERROR)
      break;
    capacity = length + 1;
  }
  sqlite3_result_error(context, u_errorName(status), -1);
}

void unicode_lower(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) != SQLITE_TEXT) {
    sqlite3_result_error(context, "unicode_lower expects a text argument", -1);
    return;
  }
  const unsigned char* in = sqlite3_value_text(args[0]);
  int size = sqlite3_value_bytes(args[0]);
  auto* out = static_cast<char*>(sqlite3_malloc(size + 1));
  if (!out) {
    sqlite3_result_error_nomem(context);
    return;
  }
  if (lower_ascii(in, size, out)) {
    sqlite3_result_text(context, out, size, sqlite3_free);
    return;
  }
  sqlite3_free(out);
  lower_icu(context, reinterpret_cast<const char*>(in), size);
}

}  // namespace

Status register_unicode_lower(sql::Db& db) {
  int rc = sqlite3_create_function_v2(db.handle(), "unicode_lower", 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, unicode_lower,
                                      nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK)
    return fail(db.error());
  return {};
}

}  // namespace pellora::clipboard_history::store
