/*
 * Compares the unicode_lower SQL function with fixed results and with ICU's own lower-casing.
 * sql_lower runs the function through a prepared statement, icu_lower gives the reference, and
 * both must agree on chosen cases, on large caseless ranges and on generated mixtures.
 */
#include <gtest/gtest.h>
#include <unicode/ucasemap.h>

#include "clipboard_history/store.h"
#include "clipboard_history/text.h"

namespace pellora::clipboard_history::store {
namespace {

std::string sql_lower(sql::Db& db, std::string_view text) {
  auto s = db.prepare("SELECT unicode_lower(?1)").value();
  s.bind(1, text);
  EXPECT_TRUE(s.step().value_or(false));
  // Copied, because the view belongs to the statement, which ends with this function.
  return std::string(s.view(0));
}

std::string icu_lower(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UCaseMap* map = ucasemap_open("", 0, &status);
  // Lower case can be longer in UTF-8: İ grows from two bytes to three.
  std::string out(text.size() * 3 + 16, '\0');
  int n = ucasemap_utf8ToLower(map, out.data(), static_cast<int>(out.size()), text.data(),
                               static_cast<int>(text.size()), &status);
  ucasemap_close(map);
  EXPECT_TRUE(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

TEST(UnicodeLower, AgreesWithTheFullUnicodeLowerCase) {
  auto db = sql::Db::open(":memory:").value();
  // SQLite functions belong to one connection, so this must come before any statement that uses
  // the name is prepared.
  ASSERT_TRUE(register_unicode_lower(db));
  // A sigma depends on its neighbours: ΟΔΟΣ ends in ς, while the next word starts with σ. The
  // embedded NUL must not end the text.
  const std::pair<std::string, std::string> cases[] = {
      {"Hello WORLD 123 [@`{]", "hello world 123 [@`{]"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "abcdefghijklmnopqrstuvwxyz0123456789"},
      {"中文ABC한국어", "中文abc한국어"},
      {"ÄRGER", "ärger"},
      {"ΟΔΟΣ ΣΑ", "οδος σα"},  // final sigma at a word's end
      {"İ", "i\xCC\x87"},
      {"ＡＢＣ", "ａｂｃ"},
      {std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(sql_lower(db, text), expected) << text;
    EXPECT_EQ(expected, icu_lower(text)) << text;
  }
  // The ranges copied without ICU have no lower case of their own.
  std::string caseless;
  for (char32_t c = 0x3000; c <= 0x9FFF; ++c)
    text::append_utf8(caseless, c);
  for (char32_t c = 0xAC00; c <= 0xD77F; ++c)
    text::append_utf8(caseless, c);
  EXPECT_EQ(icu_lower(caseless), caseless);
  // The final X shows that the text after the long caseless run is still converted.
  EXPECT_EQ(sql_lower(db, caseless + "X"), caseless + "x");

  // Texts long enough for the sixteen-byte blocks, cut at every kind of boundary.
  const char* pieces[] = {"A", "z",   "Q7", " ",  "中", "文字", "한",
                          "Ä", "ΟΣ ", "İ",  "ꙀꜢ", "😀", "\n"};
  // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::uint32_t seed = 1;
  for (int n = 0; n < 3000; ++n) {
    std::string mixed;
    // Between 0 and 60 pieces, so the empty text is covered too.
    for (int k = n % 61; k > 0; --k) {
      seed = seed * 1103515245 + 12345;
      mixed += pieces[(seed >> 16) % std::size(pieces)];
    }
    ASSERT_EQ(sql_lower(db, mixed), icu_lower(mixed)) << mixed;
  }

  // A number is refused when the statement runs, not when it is prepared.
  auto number = db.prepare("SELECT unicode_lower(1)").value();
  EXPECT_FALSE(number.step());
}

}  // namespace
}  // namespace pellora::clipboard_history::store
