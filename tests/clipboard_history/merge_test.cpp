/*
 * Checks how several history entries are merged into one list of clipboard formats. build takes
 * the entries and a flag for plain text only, and joins from the last entry to the first. Without
 * the flag it keeps file lists, RTF or HTML when that loses nothing, and otherwise refuses with a
 * message. Small helpers build one-entry snapshots, and real files back the file lists because
 * build checks that they still exist.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard_history/merge.h"
#include "clipboard_history/pasteboard_values.h"
#include "clipboard_history/rich_text.h"

namespace pellora::clipboard_history::merge {
namespace {

namespace fs = std::filesystem;
using formats::Format;
using formats::Snapshot;

Snapshot plain(std::string text) {
  return {{Format{"public.utf8-plain-text", std::move(text)}}};
}
// Text and markup are passed apart so that a test can make them disagree, which build has to
// notice.
Snapshot html(std::string text, std::string markup) {
  return {{Format{"public.utf8-plain-text", std::move(text)},
           Format{"public.html", std::move(markup)}}};
}
Snapshot rtf(std::string text, std::string body) {
  return {{Format{"public.utf8-plain-text", std::move(text)},
           Format{"public.rtf", "{\\rtf1\\ansi " + body + "}"}}};
}
Snapshot image(std::string text) {
  Snapshot s{{Format{"public.png", "png"}}};
  // An empty format would be refused as such, so a picture without a caption leaves the text out
  // altogether.
  if (!text.empty())
    s.formats.push_back({"public.utf8-plain-text", text});
  return s;
}

// The pointer leads into the given list and is valid as long as that list lives and is not
// changed. It is null when the name is absent.
const Format* find(const std::vector<Format>& formats, std::string_view name) {
  for (const auto& f : formats) {
    if (f.name == name)
      return &f;
  }
  return nullptr;
}

struct TempFiles {
  fs::path dir;
  TempFiles() {
    std::string pattern = (fs::temp_directory_path() / "merge-test-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  ~TempFiles() { fs::remove_all(dir); }
  Snapshot copy(std::vector<std::string> names) {
    std::vector<std::string> paths;
    for (auto& name : names) {
      // Closing the temporary stream creates the file before its path goes into the list.
      std::ofstream(dir / name) << "x";
      paths.push_back((dir / name).string());
    }
    return {{native::files(paths).value()}};
  }
};

TEST(Merge, PlainTextJoinsFromTheLastToTheFirst) {
  auto got = build({plain("A"), html("B", "<b>B</b>")}, true).value();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "public.utf8-plain-text");
  EXPECT_EQ(got[0].bytes, "B\nA");
  auto two = build({plain("x"), plain("y")}, false).value();
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].bytes, "y\nx");
}

TEST(Merge, OneEntryIsWrittenAsStored) {
  Snapshot entry = html("B", "<b>B</b>");
  // A single entry keeps all its formats in their stored order; the flag cuts it down to the text.
  EXPECT_EQ(build({entry}, false).value(), entry.formats);
  auto flat = build({entry}, true).value();
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].bytes, "B");
}

TEST(Merge, FileListsJoinOnlyWithFileLists) {
  TempFiles files;
  Snapshot a = files.copy({"a"});
  Snapshot b = files.copy({"b", "c"});
  auto joined = build({a, b}, false).value();
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(native::paths(joined[0].bytes).value(),
            (std::vector<std::string>{(files.dir / "b").string(), (files.dir / "c").string(),
                                      (files.dir / "a").string()}));
  auto lines = build({a}, true).value();
  EXPECT_EQ(lines[0].bytes, (files.dir / "a").string());
  EXPECT_EQ(build({a, plain("t")}, false).error(), "文件与其他内容无法合并，请分别选择");

  std::vector<std::string> many;
  for (int i = 0; i < 254; ++i) {
    many.push_back("f" + std::to_string(i));
  }
  Snapshot big = files.copy(many);
  // 254 + 2 files are exactly the 256 allowed, and adding the one in a makes 257.
  EXPECT_TRUE(build({big, b}, false));
  auto over = build({big, b, a}, false);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "合并最多支持 256 个文件");
  // The snapshot still names the file, so the check looks at the disk when merging and not at the
  // time of the copy.
  fs::remove(files.dir / "a");
  EXPECT_EQ(build({a, b}, false).error(), "文件不可用或不是普通文件；未复制任何文件");
}

TEST(Merge, RichTextOnlyWhenNothingIsLost) {
  // A caption is not enough to merge a picture, since the picture would be lost. RTF and HTML do
  // not combine with each other, and rich text must say the same as the plain text beside it. The
  // last case shows that a single entry is validated too.
  const std::pair<std::vector<Snapshot>, std::string> refused[] = {
      {{}, "请选择历史记录"},
      {{image(""), plain("t")}, "部分记录没有可用文字，无法完整合并"},
      {{image("caption"), plain("t")}, "所选内容无法完整合并，请分别选择或使用纯文本粘贴"},
      {{html("visible words", "<p>other words</p>"), plain("t")},
       "所选内容无法完整合并，请分别选择或使用纯文本粘贴"},
      {{html("a", "<b>a</b>"), rtf("b", "b")}, "所选内容无法完整合并，请分别选择或使用纯文本粘贴"},
      {{rtf("says one thing", "says another"), plain("t")},
       "富文本无法完整合并，请分别选择或使用纯文本粘贴"},
      {{Snapshot{{Format{"public.png", ""}}}}, "剪贴板格式为空或超过 32 MiB"},
  };
  for (const auto& [entries, message] : refused) {
    auto got = build(entries, false);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

TEST(Merge, RtfWithPlainTextBecomesOneDocument) {
  auto got = build({rtf("Bold", "\\b Bold\\b0"), plain("plain & <simple>")}, false).value();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(find(got, "public.utf8-plain-text")->bytes, "plain & <simple>\nBold");
  // Reading the RTF back compares its text and leaves the exact markup open.
  EXPECT_EQ(native::rtf_text(find(got, "public.rtf")->bytes).value(), "plain & <simple>\nBold");
}

TEST(Merge, HtmlPartsKeepTheirMarkup) {
  // The doubled space in the plain text does not count as a difference from the heading. The plain
  // entry comes first because it was chosen last; it is escaped, its CRLF becomes one break, and
  // another break joins the two parts.
  auto got = build({html("Big  news", "<h1>Big news</h1>"), plain("a < b\r\nc")}, false).value();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(find(got, "public.html")->bytes, "a &lt; b<br>c<br><h1>Big news</h1>");
  EXPECT_EQ(escaped("x&y<z>\r\n\r\n"), "x&amp;y&lt;z&gt;<br><br>");
}

}  // namespace
}  // namespace pellora::clipboard_history::merge
