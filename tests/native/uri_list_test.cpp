/*
 * Feeds literal bytes and addresses to the functions that split a URI list, decide whether its
 * entries are all files, and write them as a JSON array. The cases share no state and need no
 * display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/pasteboard_state.h"

namespace pellora::native {
namespace {

using Urls = std::vector<std::string>;
using namespace std::string_literals;

TEST(UriListTest, ReadsWhatFileManagersSend) {
  struct Case {
    const char* what;
    std::string bytes;
    bool gnome;
    Urls urls;
  };
  // The s suffix matters: a plain literal converted to std::string would stop at its NUL, and the
  // case would no longer test it. With gnome set, a leading copy or cut line is dropped; without
  // it, the same line comes back as an entry.
  const Case cases[] = {
      {"CRLF", "file:///a\r\nfile:///b%20c\r\n", false, {"file:///a", "file:///b%20c"}},
      {"LF, no final end", "file:///a\nfile:///b", false, {"file:///a", "file:///b"}},
      {"a NUL after the last", "file:///a\r\nfile:///b\r\n\0"s, false, {"file:///a", "file:///b"}},
      {"comments and blanks", "# from a file manager\n\nfile:///a\n", false, {"file:///a"}},
      {"GNOME copy with a NUL", "copy\nfile:///a\nfile:///b\0"s, true, {"file:///a", "file:///b"}},
      {"GNOME cut", "cut\nfile:///a", true, {"file:///a"}},
      {"GNOME without a verb", "file:///a\n", true, {"file:///a"}},
      {"a verb in a plain list", "copy\nfile:///a", false, {"copy", "file:///a"}},
      {"nothing but the verb", "copy\n\0"s, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uri_list(c.bytes, c.gnome), c.urls) << c.what;
}

// One foreign scheme spoils the whole list, and an empty list is not a file list either. The
// scheme matches in any case.
TEST(UriListTest, OnlyFileAddressesMakeAFileList) {
  EXPECT_TRUE(file_urls({"file:///a", "FILE:///b"}));
  EXPECT_FALSE(file_urls({"file:///a", "https://example.com/"}));
  EXPECT_FALSE(file_urls({"https://example.com/"}));
  EXPECT_FALSE(file_urls({}));
  EXPECT_FALSE(file_urls({"files:///a"}));
}

TEST(UriListTest, AFileListKeepsItsLimits) {
  EXPECT_EQ(file_list_json({"file:///a", "file:///b"}), R"(["file:///a","file:///b"])");
  EXPECT_FALSE(file_list_json({}));
  EXPECT_TRUE(file_list_json(Urls(256, "file:///a")));
  EXPECT_FALSE(file_list_json(Urls(257, "file:///a")));
  // The prefix is 8 bytes, so this address is exactly 32,768 bytes long; the next one has 32,769
  // and is refused.
  EXPECT_TRUE(file_list_json({"file:///" + std::string(32'768 - 8, 'a')}));
  EXPECT_FALSE(file_list_json({"file:///" + std::string(32'768 - 7, 'a')}));
}

}  // namespace
}  // namespace pellora::native
