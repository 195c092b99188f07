/*
 * Checks the reading of text out of RTF and the merging of several entries into one RTF document.
 * Merged output is read back through rtf_text and rtf::read, so the tests hold for its text and
 * styles, not for its exact markup.
 */
#include <gtest/gtest.h>

#include "clipboard_history/rich_text.h"
#include "clipboard_history/rtf.h"

namespace pellora::clipboard_history::native {
namespace {

// The outer group stays open here and doc() closes it. Font names and the title sit in groups
// whose words must not reach the text.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}"
    "{\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}{\\colortbl;\\red255\\green0\\blue0;}"
    "{\\*\\generator Writer;}{\\info{\\title Hidden}}";

std::string doc(std::string_view body) {
  return std::string(kHeader) + std::string(body) + "}";
}

TEST(RtfText, PlainTextOfTheDocument) {
  const std::pair<std::string, std::string> cases[] = {
      {doc("\\f0 Hello\\par World"), "Hello\nWorld"},
      {doc("\\b bold\\b0  \\i it\\i0\\line next\\tab x"), "bold it\nnext\tx"},
      {doc("caf\\'e9 \\{braces\\} back\\\\slash"), "café {braces} back\\slash"},
      {doc("\\f1 \\'d6\\'d0\\'ce\\'c4"), "中文"},
      {doc("\\uc1\\u20013?\\u25991?"), "中文"},
      {doc("\\uc0\\u-10179 \\u-8704 !"), "😀!"},
      {doc("\\uc2\\u8364\\'80\\'80x"), "€x"},
      {doc("a{\\*\\unknowndest skipped}b{\\pict\\pngblip 89504e47}c"),
       "ab\xEF\xBF\xBC"
       "c"},
      {doc("x\\bin4 {}}\\y"), "xy"},
      {doc("\\emdash\\~\\lquote q\\rquote"), "—\xC2\xA0‘q’"},
      {doc("line\\\nbreak"), "line\nbreak"},
      {doc("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}"), "shown"},
  };
  for (const auto& [rtf, expected] : cases) {
    auto got = rtf_text(rtf);
    ASSERT_TRUE(got) << rtf;
    EXPECT_EQ(*got, expected) << rtf;
  }
  EXPECT_EQ(rtf_text("not rtf").error(), "RTF 文字无效或过大");
  // Unclosed groups nested this deep must end in an error.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i)
    deep += "{";
  EXPECT_EQ(rtf_text(deep).error(), "RTF 文字无效或过大");
}

TEST(RtfMerge, JoinsEntriesAndKeepsTheirText) {
  auto merged = merge_rtf({{"Bold 中", doc("\\b Bold \\f1\\cf1 \\'d6\\'d0")}, {"plain", {}}});
  ASSERT_TRUE(merged) << merged.error();
  EXPECT_EQ(rtf_text(*merged).value(), "Bold 中\nplain");
  auto back = rtf::read(*merged).value();
  ASSERT_GE(back.runs.size(), 3u);
  EXPECT_TRUE(back.runs[0].style.bold);
  // The run's font is an index into the merged table, so it is looked up, not compared with a
  // fixed number.
  EXPECT_EQ(back.fonts[static_cast<std::size_t>(back.runs[1].style.font)].name, "宋体");
  EXPECT_EQ(back.colors[static_cast<std::size_t>(back.runs[1].style.foreground)],
            (rtf::Color{255, 0, 0}));
  // Bold from the first entry must not run on into the second.
  EXPECT_FALSE(back.runs.back().style.bold);

  EXPECT_EQ(rtf_text(merge_rtf({{"a\r\nb", {}}, {"{c}\\", {}}}).value()).value(), "a\nb\n{c}\\");

  // In turn: text that differs from the RTF's own, a picture, an empty entry, and bytes that are
  // not RTF.
  const std::vector<RichEntry> refused[] = {
      {{"other words", doc("Bold")}},
      {{"ab", doc("a{\\pict 00}b")}},
      {{"", {}}},
      {{"x", std::string("junk")}},
  };
  for (const auto& entries : refused) {
    EXPECT_EQ(merge_rtf(entries).error(), "富文本无法完整合并，请分别选择或使用纯文本粘贴");
  }
}

}  // namespace
}  // namespace pellora::clipboard_history::native
