// unicode_lower(text): the Unicode lower case of a text value, for case-blind search. ASCII
// and CJK text, by far the most common, are lowered without ICU, sixteen bytes at a time, so
// that a search costs little more than a plain scan.
#include <sqlite3.h>
#include <unicode/ucasemap.h>

#include <cstdint>
#include <cstring>

#include "clipboard_history/store.h"

namespace pellora::clipboard_history::store {
namespace {

// Three-byte sequences from U+3000 to U+9FFF (CJK, kana, Hangul jamo) and the Hangul
// syllables have no case: they are copied as they are. The test of this file checks it.
inline std::size_t caseless_run(const unsigned char* p, std::size_t left) {
  if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
    return 0;
  bool cjk = p[0] >= 0xE3 && p[0] <= 0xE9;
  bool hangul = (p[0] == 0xEA && p[1] >= 0xB0) || p[0] == 0xEB || p[0] == 0xEC ||
                (p[0] == 0xED && p[1] < 0x9E);
  return cjk || hangul ? 3 : 0;
}

using Bytes16 = unsigned char __attribute__((vector_size(16)));

// True when each of the 16 bytes is ASCII other than 'A'..'Z', a continuation byte or the
// lead byte of U+3000..U+9FFF: text made of those alone is its own lower case.
// With `upper_too`, 'A'..'Z' pass as well and `out` receives the block lowered.
bool caseless_block(const unsigned char* p, bool upper_too, char* out = nullptr) {
  Bytes16 b;
  std::memcpy(&b, p, 16);
  auto upper = (b >= 'A') & (b <= 'Z');
  auto ascii = upper_too ? (b < 0x80) : ((b < 0x80) & ~upper);
  auto ok = ascii | ((b >= 0x80) & (b <= 0xBF)) | ((b >= 0xE3) & (b <= 0xE9));
  std::uint64_t halves[2];
  std::memcpy(halves, &ok, 16);
  if ((halves[0] & halves[1]) != ~std::uint64_t{0})
    return false;
  if (out) {
    Bytes16 lowered = b | (reinterpret_cast<Bytes16&>(upper) & 0x20);
    std::memcpy(out, &lowered, 16);
  }
  return true;
}

// After a run of blocks, the position of the character that holds byte `i`.
std::size_t character_start(const unsigned char* in, std::size_t i) {
  while (i > 0 && (in[i] & 0xC0) == 0x80)
    --i;
  return i;
}

// True when the lower case of `in` is `in` itself as far as the fast rules can tell.
bool already_lower(const unsigned char* in, std::size_t size) {
  std::size_t i = 0;
  while (i + 16 <= size && caseless_block(in + i, false))
    i += 16;
  i = i < size ? character_start(in, i) : i;
  while (i < size) {
    unsigned char c = in[i];
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z')
        return false;
      ++i;
      continue;
    }
    std::size_t run = caseless_run(in + i, size - i);
    if (run == 0)
      return false;
    i += run;
  }
  return true;
}

// Lowers `in` into `out` (of the same size) when no scalar outside ASCII changes with the
// Unicode lower case; false otherwise, and `out` is then unspecified.
bool lower_simple(const unsigned char* in, std::size_t size, char* out) {
  std::size_t i = 0;
  while (i + 16 <= size && caseless_block(in + i, true, out + i))
    i += 16;
  i = i < size ? character_start(in, i) : i;
  while (i < size) {
    unsigned char c = in[i];
    if (c < 0x80) {
      out[i++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    std::size_t run = caseless_run(in + i, size - i);
    if (run == 0)
      return false;
    std::memcpy(out + i, in + i, run);
    i += run;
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
  if (already_lower(in, static_cast<std::size_t>(size))) {
    sqlite3_result_text(context, reinterpret_cast<const char*>(in), size, SQLITE_TRANSIENT);
    return;
  }
  auto* out = static_cast<char*>(sqlite3_malloc(size + 1));
  if (!out) {
    sqlite3_result_error_nomem(context);
    return;
  }
  if (lower_simple(in, static_cast<std::size_t>(size), out)) {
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
