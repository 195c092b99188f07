/*
 * Tests the strict UTF-8 check and the lossy conversion, which puts U+FFFD in place of bytes that
 * are not valid.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace pellora::utf8 {
namespace {

TEST(Utf8, ValidRefusesOverlongSurrogatesAndTruncation) {
  EXPECT_TRUE(valid("plain 中文 \xF0\x9F\x98\x80"));
  EXPECT_TRUE(valid(std::string_view("a\0b", 3)));
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\xFF"})
    EXPECT_FALSE(valid(bad)) << bad;
}

TEST(Utf8, LossyReplacesEachMaximalSubpart) {
  // The literal is split because the compiler would otherwise read the "b" as a further digit of
  // the \xFF escape.
  EXPECT_EQ(lossy("a\xFF"
                  "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(lossy("\xE4\xB8"
                  "x"),
            "\xEF\xBF\xBD"
            "x");  // one truncated sequence, one mark
  EXPECT_EQ(lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(lossy("中"), "中");
}

}  // namespace
}  // namespace pellora::utf8
