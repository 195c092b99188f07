/*
 * Checks what a copy on the clipboard is collected as: pictures, text with its HTML, or a refusal
 * with its message. The tests hand a list of formats to a helper, which puts them on an in-memory
 * board, wraps that in native::Clipboard and calls read with the change count the caller claims to
 * have seen. The payload is a variant, so success is checked before Pictures or Text is taken out
 * of it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "clipboard_history/collect_read.h"
#include "clipboard_history/pasteboard_values.h"
#include "tiff_fixture.h"

namespace pellora::clipboard_history::collect {
namespace {

using formats::Format;

// One copy at change count 7; any other count reads as a newer copy.
class OneCopy : public native::Board {
 public:
  explicit OneCopy(std::vector<Format> values) : values_(std::move(values)) {}
  std::uint32_t sequence() override { return 7; }
  // A stale count gives an empty list and no error, which is why a newer copy ends in the same
  // message as an empty clipboard.
  Result<std::vector<Format>> read(std::uint32_t expected, bool) override {
    if (expected != 7)
      return std::vector<Format>{};
    return values_;
  }
  Result<std::uint32_t> write(std::vector<Format>) override { return fail("read only"); }

 private:
  std::vector<Format> values_;
};

Result<Payload> collect(std::vector<Format> values, std::uint32_t sequence = 7) {
  // Declared before the clipboard so that it outlives the object that refers to it.
  OneCopy board(std::move(values));
  native::Clipboard clipboard(board);
  return read(clipboard, sequence);
}

Format plain(std::string text) {
  return {"public.utf8-plain-text", std::move(text)};
}

TEST(CollectRead, PicturesBeforeText) {
  const std::string png = "\x89PNG\r\n\x1a\n-bytes";
  // The text stands first in the list, yet the picture wins: the kind of format decides, not its
  // position. The bytes after the PNG signature are no image, so a PNG is passed on without being
  // decoded.
  auto shot = collect({plain("caption"), {"public.png", png}});
  ASSERT_TRUE(shot) << shot.error();
  ASSERT_TRUE(std::holds_alternative<Pictures>(*shot));
  EXPECT_EQ(std::get<Pictures>(*shot).files, std::vector<std::string>{png});

  // A picture offered only as TIFF is collected as its PNG; a broken one says so.
  auto tiff_only = collect({plain("caption"), {"public.tiff", tiff(3, 2)}});
  ASSERT_TRUE(tiff_only) << tiff_only.error();
  const auto& converted = std::get<Pictures>(*tiff_only).files;
  ASSERT_EQ(converted.size(), 1U);
  EXPECT_TRUE(converted[0].starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(collect({{"public.tiff", "II*"}}).error(), "TIFF 图片无效或过大");

  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("collect-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) {
    paths.push_back((dir / ("p" + std::to_string(i) + ".png")).string());
    // The temporary stream closes at the end of the statement, so the content is written before
    // the path is read.
    std::ofstream(paths.back()) << "file" << i;
  }
  auto four = native::files({paths.begin(), paths.begin() + 4});
  ASSERT_TRUE(four) << four.error();
  auto files = collect({*four});
  ASSERT_TRUE(files) << files.error();
  EXPECT_EQ(std::get<Pictures>(*files).files,
            (std::vector<std::string>{"file0", "file1", "file2", "file3"}));
  // Five paths still form a valid file list; the limit of four belongs to collecting.
  auto five = native::files(paths);
  ASSERT_TRUE(five);
  EXPECT_EQ(collect({*five}).error(), "每次请选择 1–4 张图片");
  std::filesystem::remove_all(dir);
}

TEST(CollectRead, TextAndRefusals) {
  auto rich = collect({plain("hi"), {"public.html", "<b>hi</b>"}});
  ASSERT_TRUE(rich) << rich.error();
  EXPECT_EQ(std::get<Text>(*rich).text, "hi");
  EXPECT_EQ(std::get<Text>(*rich).html, "<b>hi</b>");

  EXPECT_EQ(collect({plain(" \n ")}).error(), "没有可收集的文字、图片");
  EXPECT_EQ(collect({}).error(), "剪贴板为空或没有可收集的文字、图片");
  // A copy made after the shortcut: the count it reported no longer holds.
  EXPECT_EQ(collect({plain("hi")}, 6).error(), "剪贴板为空或没有可收集的文字、图片");
  // 8 MiB is 8,388,608 bytes, so this is one byte over.
  EXPECT_EQ(collect({{"public.png", std::string(8'388'609, 'x')}}).error(), "截图超过 8 MiB");
}

}  // namespace
}  // namespace pellora::clipboard_history::collect
