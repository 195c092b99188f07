/*
 * Checks the extraction of readable text from HTML, which works as a tokenizer following the
 * browser's rules and builds no tree. A table pairs markup with the expected text, covering line
 * breaks, hidden elements, comments, character references and escaped script data. The other tests
 * feed very large input and probe the output limit.
 */
#include <gtest/gtest.h>

#include "clipboard_history/html_text.h"

namespace pellora::clipboard_history::html_text {
namespace {

TEST(HtmlText, ExtractsTextAsTheTokenizerReadsIt) {
  // Block elements separate lines, but breaks and blanks at either end are dropped. A "<" opens a
  // tag when a letter follows, so "a < b" stays text, and a ">" inside quotes does not close one.
  // Old names such as "not" work without a semicolon, so "&notit;" gives the sign and "it;". Zero,
  // surrogates and numbers past 0x10FFFF become U+FFFD, while 128 maps to the euro sign.
  const std::pair<std::string, std::string> cases[] = {
      {"<p>a</p><p>b</p>", "a\nb"},
      {"one<script>var x = '<p>';</script>two", "onetwo"},
      {"\xEF\xBB\xBF<div>x</div>", "x"},
      {"<title>T</title><style>p{}</style>body", "body"},
      {"a<br>b<br/>c</br>d", "a\nb\nc\nd"},
      {"<ul><li>x<li>y</ul>", "x\ny"},
      {"<table><tr><td>1</td><td>2</td></tr></table>", "1\n2"},
      {"<H1>Big</H1>small", "Big\nsmall"},
      {"<span>a</span><span>b</span>", "ab"},
      {"  <p>  padded  </p>  ", "padded"},
      {"x<!-- <p>hidden</p> -->y", "xy"},
      {"x<!-->y", "xy"},
      {"x<!--a--!>y", "xy"},
      {"<!DOCTYPE html><html>z</html>", "z"},
      {"x<?php echo 1 ?>y", "xy"},
      {"a < b and c<>d", "a < b and c<>d"},
      {"x</ foo>y", "xy"},
      {"<a href='>'>link</a>", "link"},
      {"<a title=\"a>b\" data=x>t</a>", "t"},
      // Character references, named (with and without ";"), numeric and malformed.
      {"&amp;&lt;&gt;&quot;&#39;&#x41;&#66", "&<>\"'AB"},
      {"&copy 2024 &notit; &notin; &unknown; &", "© 2024 ¬it; ∉ &unknown; &"},
      {"&#0;&#x110000;&#xD800;&#128;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD€"},
      {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},
      {"a&#;b&#x;c", "a&#;b&#x;c"},
      {"a\r\nb\rc", "a\nb\nc"},
      // Script data: an escaped "<script>" hides the next "</script>".
      {"<script><!--<script>a</script>b</script>c", "c"},
      {"<script><!--</script>x", "x"},
      {"<script><!-- x --></script>e", "e"},
      {"<style></stylex>still style</style>f", "f"},
      {"<p>unterminated <b", "unterminated"},
      {"<script>never closed", ""},
  };
  for (const auto& [html, expected] : cases) {
    auto got = extract(html);
    ASSERT_TRUE(got) << html;
    EXPECT_EQ(*got, expected) << html;
  }
}

TEST(HtmlText, HostileInputStaysBoundedAndFlat) {
  // Depth costs nothing: no tree is kept.
  std::string deep;
  for (int i = 0; i < 200000; ++i)
    deep += "<div>";
  deep += "x";
  auto got = extract(deep);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, "x");

  std::string attrs = "<a";
  for (int i = 0; i < 100000; ++i)
    attrs += " b='c'";
  attrs += ">t";
  EXPECT_EQ(*extract(attrs), "t");

  // Each "&" is followed by 40 letters that form no known name, so the search for a name runs in
  // vain 20,000 times and the input must still come back as text.
  std::string refs;
  for (int i = 0; i < 20000; ++i)
    refs += "&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  EXPECT_TRUE(extract(refs));
}

TEST(HtmlText, LimitCountsUtf16Units) {
  std::string at_limit(kMaxUnits, 'a');
  EXPECT_TRUE(extract(at_limit));
  EXPECT_EQ(extract(at_limit + "b").error(), "预览文字超过 2 MiB");
  // Each "中" is one unit in three bytes, each "😀" two units in four bytes.
  std::string cjk;
  for (std::size_t i = 0; i < kMaxUnits; ++i)
    cjk += "中";
  EXPECT_TRUE(extract(cjk));
  std::string emoji;
  // Half the limit plus one emoji gives two units more than allowed.
  for (std::size_t i = 0; i < kMaxUnits / 2 + 1; ++i)
    emoji += "😀";
  EXPECT_EQ(extract(emoji).error(), "预览文字超过 2 MiB");
  // The text already fills the limit, so the line break for the tag is one unit too many. It
  // counts although a break at the end would be trimmed.
  std::string breaks(kMaxUnits, 'a');
  EXPECT_EQ(extract(breaks + "<p>").error(), "预览文字超过 2 MiB");
}

}  // namespace
}  // namespace pellora::clipboard_history::html_text
