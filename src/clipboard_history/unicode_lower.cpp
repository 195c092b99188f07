// unicode_lower(text): the Unicode lower case of a text value, for case-blind search. ASCII
// and CJK text, by far the most common, are lowered without ICU, eight ASCII bytes at a time,
// so that a search costs little more than a plain scan.
#include <sqlite3.h>
#include <unicode/ucasemap.h>

#include <cstdint>
#include <cstring>

#include "clipboard_history/store.h"

namespace pellora::clipboard_history::store {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// Lowers eight ASCII bytes at once: a byte gains 0x20 when it lies in 'A'..'Z'.
std::uint64_t lower8(std::uint64_t x) {
  std::uint64_t at_least_a = x + kOnes * (0x80 - 'A');
  std::uint64_t above_z = x + kOnes * (0x80 - 'Z' - 1);
  return x | (((at_least_a & ~above_z) & kHighBits) >> 2);
}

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

// True when the lower case of `in` is `in` itself as far as the fast rules can tell.
bool already_lower(const unsigned char* in, std::size_t size) {
  std::size_t i = 0;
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
  while (i < size) {
    if (i + 8 <= size) {
      std::uint64_t x;
      std::memcpy(&x, in + i, 8);
      if ((x & kHighBits) == 0) {
        x = lower8(x);
        std::memcpy(out + i, &x, 8);
        i += 8;
        continue;
      }
    }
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
