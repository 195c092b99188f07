/*
 * The text helpers are compared here with ICU. A reference function first checks the UTF-8 and
 * then lets ICU lower the text; random strings go through it and through text::lower and
 * text::lower_contains, and the answers must agree, including having no answer for ill-formed
 * input. The splitting into search terms is checked with fixed examples.
 */
#include <gtest/gtest.h>
#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <random>

#include "storage/text.h"

namespace pellora::storage::testing {
namespace {

// ICU's own answer, the reference: none for ill-formed UTF-8.
std::optional<std::string> reference_lower(const std::string& s) {
  // U8_NEXT moves the index itself and sets a negative character at an ill-formed sequence. One
  // such place makes the whole string invalid.
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
    if (c < 0)
      return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  UCaseMap* map = ucasemap_open("", 0, &status);
  // Lower-casing can lengthen the text: İ takes two bytes and its lower case three. The extra 8
  // keep the buffer from being empty for an empty string.
  std::string out(s.size() * 3 + 8, '\0');
  const int32_t n = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()),
                                         s.data(), static_cast<int32_t>(s.size()), &status);
  ucasemap_close(map);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Random mixes of the pieces that each path of the lower-casing handles, including cut and
// stray bytes, at every alignment.
TEST(Text, LowerAgreesWithIcuOnEveryPath) {
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           "Hello ",
                                           "中",
                                           "文字",
                                           "ΣΑ",
                                           "İ",
                                           "ẞ",
                                           "Ａ",
                                           "\xe4\xb8",
                                           "\x80",
                                           "\xff",
                                           std::string(1, '\0'),
                                           "ｱ",
                                           "é",
                                           "\xe9\xbf\xbf",
                                           "\xe3\x80\x80"};
  // The fixed seed gives the same strings in each run, so a failure can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    const int count = static_cast<int>(random() % 12);
    // Validity belongs to the joined string, not to its pieces: a cut piece followed by the stray
    // byte can form a whole character.
    for (int i = 0; i < count; ++i)
      s += pieces[random() % pieces.size()];
    EXPECT_EQ(text::lower(s), reference_lower(s)) << s;
    std::string scratch;
    const auto lowered = reference_lower(s);
    const auto found = text::lower_contains(s, "hello", scratch);
    EXPECT_EQ(found.has_value(), lowered.has_value()) << s;
    // Both must have a value before they are read; if only one has, the line above has already
    // reported it.
    if (found && lowered) {
      EXPECT_EQ(*found, lowered->find("hello") != std::string::npos) << s;
    }
  }
}

TEST(Text, TermsSplitAtUnicodeWhiteSpace) {
  // U+0085 and U+3000 separate terms just as the blank does. The terms come out in lower case, in
  // order, and with the repeated foo kept.
  EXPECT_EQ(text::terms(" Foo\u0085BAR\u3000ß  foo "),
            (std::vector<std::string>{"foo", "bar", "ß", "foo"}));
  // U+FEFF is invisible but is not white space in Unicode, so it stays inside the term.
  EXPECT_EQ(text::terms("a\uFEFFb"), (std::vector<std::string>{"a\uFEFFb"}));
  EXPECT_TRUE(text::terms(" \t\n").empty());
}

}  // namespace
}  // namespace pellora::storage::testing
