/*
 * Checks how pasteboard bytes become values: JSON lists of file URLs to local paths and back, and
 * HTML or plain text to clean UTF-8. Refusals are compared with their exact messages, so rewording
 * one breaks these tests.
 */
#include <gtest/gtest.h>

#include "clipboard_history/pasteboard_values.h"

namespace pellora::clipboard_history::native {
namespace {

using namespace std::string_literals;

TEST(FileUrls, PathsOfLocalFileUrls) {
  // Escapes are decoded, the scheme ignores case, and dot segments are resolved: /a/./b/../c drops
  // "." and then "b" with "..", giving /a/c.
  const std::pair<std::string, std::vector<std::string>> accepted[] = {
      {R"(["file:///home/a/b.txt"])", {"/home/a/b.txt"}},
      {R"(["file://localhost/x%20y/%E4%B8%AD.txt", "FILE:///c"])", {"/x y/中.txt", "/c"}},
      {R"(["file:///a/./b/../c"] )"
       "\n\t",
       {"/a/c"}},
      {R"(["file:/single"])", {"/single"}},
  };
  for (const auto& [json, expected] : accepted) {
    auto got = paths(json);
    ASSERT_TRUE(got) << json;
    EXPECT_EQ(*got, expected) << json;
  }
  // Builds 257 valid URLs, one above the limit, so the count is the sole reason for refusal.
  std::string many = "[";
  for (int i = 0; i < 257; ++i)
    many += (i ? "," : "") + std::string("\"file:///f\"");
  many += "]";
  const std::string refused[] = {
      R"([])",
      R"(["file://example/a"])",
      R"(["file:///a?q=1"])",
      R"(["file:///a#top"])",
      R"(["http://x/a"])",
      R"(["file:///a%00b"])",
      R"(["file:///a%FF"])",
      R"(["file:relative"])",
      R"([1])",
      R"(["file:///a"] x)",
      R"({"a": 1})",
      many,
  };
  for (const auto& json : refused) {
    auto got = paths(json);
    ASSERT_FALSE(got) << json;
    EXPECT_EQ(got.error(), "仅支持 1–256 个本地文件 URL");
  }
}

TEST(FileUrls, FilesRoundTripThroughPaths) {
  // Unless files() escapes #, ? and %, paths() would refuse the URL or decode it to another name.
  std::vector<std::string> local = {"/tmp/a b#c?d%e.txt", "/家/文件", "/x/'quoted'"};
  auto format = files(local);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->name, "public.file-url");
  EXPECT_EQ(paths(format->bytes).value(), local);
  EXPECT_EQ(files({"relative/path"}).error(), "文件路径无效");
  // The s suffix keeps the NUL; without it the literal would end at the valid path "/a".
  EXPECT_EQ(files({"/a\0b"s}).error(), "文件路径无效");
  EXPECT_EQ(files({}).error(), "仅支持 1–256 个本地文件 URL");
}

TEST(PasteboardText, HtmlAndPlain) {
  // Repeated byte order marks and trailing NULs both go.
  EXPECT_EQ(html("\xEF\xBB\xBF\xEF\xBB\xBF<b>x</b>\0\0"s).value(), "<b>x</b>");
  EXPECT_EQ(html("\xFF\xFE<\0b\0>\0"s).value(), "<b>");
  EXPECT_EQ(html("\xFE\xFF\0<\0b\0>"s).value(), "<b>");
  EXPECT_EQ(html("\xC3(").error(), "HTML 编码无效");
  EXPECT_EQ(plain("").error(), "文字为空或超过 2 MiB");
  EXPECT_EQ(plain(std::string((2u << 20) + 1, 'a')).error(), "文字为空或超过 2 MiB");
  EXPECT_EQ(plain("a")->name, "public.utf8-plain-text");
}

}  // namespace
}  // namespace pellora::clipboard_history::native
