/*
 * Feeds lists of paths to receive and resolve_files over a store opened in a temporary directory,
 * and checks the nodes, file records and error texts that come back. Tests write their sources
 * with file(), wrap the list with paths() and pass road_, which joins the store and the lease.
 * References stored by receive are then looked up by id through resolve_files. The last two tests
 * need no store: they check how a native answer becomes a path list and which names count as
 * pictures.
 */
#include "files/receive.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/json_record.h"
#include "files/native_files.h"
#include "images.h"
#include "support/temp_dir.h"

namespace pellora::files {
namespace {

using testing::png;

class Receive : public ::testing::Test {
 protected:
  // Sources go under "in", beside the store's "root". The stream is a temporary, so the bytes are
  // flushed and the file closed before the path is returned.
  std::string file(std::string_view name, std::string_view bytes) {
    auto path = (dir_ / "in" / name).string();
    std::filesystem::create_directories(dir_ / "in");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The closure keeps its own copy of the list, so a temporary may be passed. A source can give an
  // error, no list at all or a list, and the last two are not the same when the list is empty.
  static PathSource paths(Paths list) {
    return [list] { return Result<std::optional<Paths>>(std::optional<Paths>{list}); };
  }

  // Declaration order matters: the store opens inside dir_, and road_ is built from the store and
  // the lease. Destruction runs backwards, so the store goes before its directory.
  pellora::testing::TempDir dir_;
  std::unique_ptr<storage::Storage> store_ = storage::Storage::open(dir_ / "root", false);
  std::shared_ptr<lease::UpdateLease> lease_ = lease::UpdateLease::create();
  Road road_{*store_, *lease_};
};

TEST_F(Receive, PicturesBecomeImagesAndOtherFilesReferences) {
  const auto wide = file("Wide.PNG", png(1000, 500));
  const auto notes = file("notes.txt", "hello");
  const auto small = file("small.png", png(100, 50));
  auto input = receive(road_, paths({wide, notes, small, notes}), false);
  ASSERT_TRUE(input) << input.error();
  ASSERT_TRUE(*input);
  const json::Array& nodes = (*input)->nodes;
  ASSERT_EQ(nodes.size(), 4u);
  // Sized to at most 288 wide, the height unrounded and written as a fraction.
  const std::string first = json::write(nodes[0]);
  EXPECT_NE(first.find(R"("alt":"Wide.PNG")"), std::string::npos) << first;
  // 1000 × 500 scaled to 288 wide gives 500 × 288 / 1000 = 144.
  EXPECT_NE(first.find(R"("height":144.0,"src":null,"width":288},"type":"image")"),
            std::string::npos)
      << first;
  // Already under 288 wide, so it keeps its own size and is not enlarged.
  EXPECT_NE(json::write(nodes[2]).find(R"("height":50.0,"src":null,"width":100)"),
            std::string::npos);
  // One record per file attachment, repeats included; the page removes repeats.
  ASSERT_EQ((*input)->files.size(), 2u);
  EXPECT_EQ((*input)->files[0], (*input)->files[1]);
  EXPECT_EQ((*input)->files[0].name, "notes.txt");
  EXPECT_TRUE((*input)->files[0].available);
  EXPECT_EQ(json::write(nodes[1]),
            R"({"attrs":{"refId":")" + (*input)->files[0].ref_id + R"("},"type":"file"})");
}

TEST_F(Receive, ReferencesOnlyTurnPicturesIntoFiles) {
  // The bytes would be refused as a picture; success shows they are not decoded when references
  // are asked for.
  auto input = receive(road_, paths({file("photo.jpeg", "not even a jpeg")}), true);
  ASSERT_TRUE(input) << input.error();
  EXPECT_EQ((*input)->files.size(), 1u);
  EXPECT_EQ((*input)->nodes[0].find("type")->as_string(), "file");
}

TEST_F(Receive, RefusalsOfPreparation) {
  const auto image = png(2, 2);
  Paths five;
  for (int i = 0; i < 5; ++i)
    five.push_back(file("p" + std::to_string(i) + ".png", image));
  // Four pictures and 60 text files meet both limits exactly, 64 in all; one more file makes 65.
  Paths four_and_sixty(five.begin(), five.begin() + 4);
  for (int i = 0; i < 60; ++i)
    four_and_sixty.push_back(file("f" + std::to_string(i) + ".txt", "x"));
  Paths too_many = four_and_sixty;
  too_many.push_back(file("last.txt", "x"));

  struct Case {
    Paths paths;
    std::string message;
  };
  const std::vector<Case> cases{
      {{}, "每次请选择 1–64 个本地文件"},
      {too_many, "每次请选择 1–64 个本地文件"},
      {five, "每次最多接收 4 张图片，可同时添加其他文件"},
      {{(dir_ / "in").string()}, "不接收文件夹、设备或网络文件"},
      {{"relative.txt"}, "仅接收本地磁盘上的普通文件"},
      {{file("big.png", std::string(platform::fs::kUserFileLimit + 1, 'x'))},
       "每张图片须在 8 MiB 以内"},
      {{file("broken.png", "garbage")}, "无法识别图片格式"},
  };
  for (const auto& c : cases) {
    auto input = receive(road_, paths(c.paths), false);
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error(), c.message);
  }
  // Accepted on the same road after all the refusals.
  auto fine = receive(road_, paths(four_and_sixty), false);
  ASSERT_TRUE(fine) << fine.error();
  EXPECT_EQ((*fine)->nodes.size(), 64u);
}

TEST_F(Receive, FilesStoredBeforeAFailureStayStored) {
  const auto a = file("a.txt", "a");
  const auto broken = file("b.png", "garbage");
  EXPECT_EQ(receive(road_, paths({a, broken}), false).error(), "无法识别图片格式");
  // The id is worked out from the canonical path, and must equal the one receive stored for the
  // lookup below to find it.
  auto ref = storage::files::reference_for(std::filesystem::canonical(a).string());
  ASSERT_TRUE(ref);
  auto found = resolve_files(road_, {ref->ref_id}, false);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ((*found)[0].name, "a.txt");
}

TEST_F(Receive, NoPathsStillAsksTheStore) {
  // No list is a success without input, unlike the empty list, which is refused.
  PathSource none = [] { return Result<std::optional<Paths>>(std::optional<Paths>{}); };
  auto nothing = receive(road_, none, false);
  ASSERT_TRUE(nothing) << nothing.error();
  EXPECT_FALSE(*nothing);
  auto failed = storage::Storage::failed("数据库无法打开");
  Road broken{*failed, *lease_};
  EXPECT_EQ(receive(broken, none, false).error(), "数据库无法打开");
}

TEST_F(Receive, ResolveChecksRetentionForOtherWindowsAndAvailability) {
  const auto path = file("gone.txt", "x");
  auto input = receive(road_, paths({path}), false);
  ASSERT_TRUE(input) << input.error();
  const std::string id = (*input)->files[0].ref_id;
  // No page references it: other windows may not see it, the island may.
  EXPECT_EQ(resolve_files(road_, {id}, true).error(), "文件引用已不在页面中");
  // With the page check on, a malformed id gets the same answer as an unreferenced one; its form
  // is reported when the check is off.
  EXPECT_EQ(resolve_files(road_, {"nonsense"}, true).error(), "文件引用已不在页面中");
  EXPECT_EQ(resolve_files(road_, {"nonsense"}, false).error(), "无效文件引用");
  std::filesystem::remove(path);
  // A deleted file still resolves, marked unavailable.
  auto found = resolve_files(road_, {id}, false);
  ASSERT_TRUE(found) << found.error();
  EXPECT_FALSE((*found)[0].available);
  EXPECT_TRUE(resolve_files(road_, {}, true)->empty());
}

TEST(NativeAnswers, Decode) {
  EXPECT_EQ(decode(std::nullopt).error(), "无法取得完整文件列表，请重新选择 1–64 个本地文件");
  // An empty answer decodes to success holding no list, while a missing one is an error.
  EXPECT_FALSE(*decode(std::string()));
  EXPECT_EQ(decode(std::string("{}")).error(), "文件路径无效");
  // One entry that is not a string spoils the whole list.
  EXPECT_EQ(decode(std::string(R"(["/a", 1])")).error(), "文件路径无效");
  EXPECT_EQ(**decode(std::string(R"(["/a","/b c"])")), (Paths{"/a", "/b c"}));
}

TEST(IsImage, ByExtensionOnly) {
  for (const char* path : {"/a/b.png", "/x.JPEG", "/x.Jpg", "/x.webp", "/x.bmp"})
    EXPECT_TRUE(is_image(path)) << path;
  // A leading dot starts a hidden name, not an extension, and a directory's extension doesn't
  // count.
  for (const char* path : {"/x.gif", "/x.heic", "/png", "/.png", "/x.", "/dir.png/file"})
    EXPECT_FALSE(is_image(path)) << path;
}

}  // namespace
}  // namespace pellora::files
