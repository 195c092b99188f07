#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/json_record.h"
#include "clipboard_history/derived.h"
#include "clipboard_history/pasteboard_values.h"

namespace pellora::clipboard_history::derived {
namespace {

namespace fs = std::filesystem;
using formats::Format;
using formats::Snapshot;
using namespace std::string_literals;

Format f(std::string_view name, std::string bytes) {
  return {std::string(name), std::move(bytes)};
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "derived-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) {
    std::ofstream(path / name) << "content";
    return (path / name).string();
  }
};

TEST(Derived, KindAndTextOfACopy) {
  struct Case {
    Snapshot snapshot;
    Kind kind;
    std::string text;
  };
  std::string rtf = "{\\rtf1\\ansi From RTF\\par}";
  std::string windows_html =
      "Version:0.9\r\nStartFragment:0000000063\r\nEndFragment:0000000079\r\n<p>From frag</p>";
  const Case cases[] = {
      {Snapshot{{f("public.utf8-plain-text", " hi ")}}, Kind::text, " hi "},
      {Snapshot{{f("public.utf8-plain-text", "  "), f("public.rtf", rtf)}}, Kind::rich, "  "},
      {Snapshot{{f("public.rtf", rtf)}}, Kind::rich, "From RTF\n"},
      {Snapshot{{f("public.html", "<p>a</p><p>b</p>")}}, Kind::rich, "a\nb"},
      {Snapshot{{f("HTML Format", windows_html)}}, Kind::rich, "From frag"},
      {Snapshot{{f("public.png", "png bytes"), f("public.utf8-plain-text", "caption")}},
       Kind::image, "caption"},
      {Snapshot{{f("public.tiff", "tiff bytes")}}, Kind::image, ""},
  };
  for (const auto& c : cases) {
    auto got = prepare(c.snapshot);
    ASSERT_TRUE(got) << c.text << ": " << got.error();
    EXPECT_EQ(got->kind, c.kind) << c.text;
    EXPECT_EQ(got->text, c.text);
    EXPECT_TRUE(got->files.empty());
  }
}

TEST(Derived, RefusedCopies) {
  const std::pair<Snapshot, std::string> cases[] = {
      {Snapshot{{f("public.utf8-plain-text", " \n\t\u3000"s)}}, "剪贴板中没有可保存的内容"},
      {Snapshot{{f("public.rtf", "{\\rt")}}, "RTF 格式无效"},
      {Snapshot{{f("Rich Text Format", "plain")}}, "RTF 格式无效"},
      {Snapshot{{f("HTML Format", "no offsets")}}, "剪贴板 HTML 无效"},
      {Snapshot{{f("CF_DIB", "\x0c\0\0\0"s)}}, "暂不支持此截图格式"},
      {Snapshot{{f("public.png", "a"), f("public.png", "b")}}, "剪贴板格式重复"},
      {Snapshot{{f("public.utf8-plain-text", std::string(3u << 20, 'a'))}}, "剪贴板文字超过 2 MiB"},
      {Snapshot{{f("public.file-url", R"(["https://example.com/"])")}},
       "仅支持 1–256 个本地文件 URL"},
  };
  for (const auto& [snapshot, message] : cases) {
    auto got = prepare(snapshot);
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

TEST(Derived, FileCopiesListTheirPathsAndMustStillExist) {
  TempDir dir;
  std::vector<std::string> paths = {dir.file("a.txt"), dir.file("b c.txt")};
  Snapshot copy{{native::files(paths).value()}};
  auto got = prepare(copy);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->kind, Kind::files);
  EXPECT_EQ(got->files, paths);
  EXPECT_EQ(got->text, paths[0] + "\n" + paths[1]);
  EXPECT_FALSE(got->thumbnail);
  EXPECT_TRUE(validate_files(copy));

  EXPECT_EQ(json::to_text(detail(copy).value()), R"({"text":"","files":[")" + paths[0] + R"(",")" +
                                                     paths[1] + R"("],"available":true})");

  fs::remove(paths[1]);
  EXPECT_FALSE(detail(copy).value().available);
  EXPECT_EQ(prepare(copy).error(), "文件不可用或不是普通文件；本次历史未保存");
  EXPECT_EQ(validate_files(copy).error(), "文件不可用或不是普通文件；未复制任何文件");
  Snapshot folder{{native::files({dir.path.string()}).value()}};
  EXPECT_EQ(validate_files(folder).error(), "文件不可用或不是普通文件；未复制任何文件");
}

// A file-drop list: a 20-byte header (offset of the list, point, flags, wide flag), then
// NUL-terminated paths and an empty one.
std::string drop(bool wide, std::vector<std::string> paths, bool terminated = true) {
  std::string out = "\x14\0\0\0"s + std::string(12, '\0') + (wide ? "\x01\0\0\0"s : "\0\0\0\0"s);
  for (auto& p : paths) {
    for (char c : p) {
      out += c;
      if (wide)
        out += '\0';
    }
    out += wide ? "\0\0"s : "\0"s;
  }
  if (terminated)
    out += wide ? "\0\0"s : "\0"s;
  return out;
}

TEST(Derived, FileDropLists) {
  EXPECT_EQ(file_paths(Snapshot{{f("CF_HDROP", drop(true, {"/a", "/b"}))}}).value(),
            (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(file_paths(Snapshot{{f("CF_HDROP", drop(false, {"/c"}))}}).value(),
            (std::vector<std::string>{"/c"}));
  EXPECT_TRUE(file_paths(Snapshot{{f("public.utf8-plain-text", "x")}}).value().empty());
  const std::pair<std::string, std::string> refused[] = {
      {"short", "文件路径格式无效"},
      {drop(true, {"/a"}, false).substr(0, 24), "文件路径列表不完整"},
      {drop(false, {"/caf\xE9"}), "文件路径编码无效"},
      {drop(false, {"relative"}), "仅支持普通本地文件，最多 256 个；未保存本次文件列表"},
      {drop(false, {}), "仅支持普通本地文件，最多 256 个；未保存本次文件列表"},
  };
  for (const auto& [bytes, message] : refused) {
    auto got = file_paths(Snapshot{{f("CF_HDROP", bytes)}});
    ASSERT_FALSE(got) << message;
    EXPECT_EQ(got.error(), message);
  }
}

}  // namespace
}  // namespace pellora::clipboard_history::derived
