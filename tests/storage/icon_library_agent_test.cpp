/*
 * Imports animated icons from GIF bytes built by hand and checks what the store holds afterwards.
 * The work has two steps: animation_sheet decodes the bytes without a repository, then
 * add_animation stores the entry under the store's lock. The import helper runs both steps itself,
 * while the later tests give agent_import_icon a file path. The last test proves that a refusal
 * can come while another thread holds the lock.
 */
#include "storage/icon_library_agent.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "fixture.h"

namespace pellora::storage::testing {
namespace {

// A GIF of `frames` frames of one pixel, each shown 100 ms, in a two-colour palette.
std::string tiny_gif(int frames) {
  // The lengths are needed because the literals contain zero bytes. Without the 13, this string
  // would end after seven characters, at the first zero.
  std::string out("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  out += std::string("\x00\x00\x00\xff\xff\xff", 6);
  for (int i = 0; i < frames; ++i) {
    out += std::string("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
    out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    out += std::string("\x02\x02\x44\x01\x00", 5);
  }
  return out + ";";
}

class AgentIconImportTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(open().ready());
  }
  // The poster goes to both steps. When the sheet is refused, the store isn't touched.
  Result<icon_library::LibraryEntry> import(const std::string& bytes, std::uint64_t poster) {
    auto sheet = icon_library::animation_sheet(bytes, poster);
    if (!sheet)
      return fail(std::move(sheet).error());
    return with([&](Repository& repo) {
      return icon_library::add_animation(repo, *sheet, "跳跳", poster);
    });
  }
};

TEST_F(AgentIconImportTest, RefusesStillsAndPostersOutsideTheAnimation) {
  // Sixteen bytes: the PNG signature and the beginning of a header. Though it is no complete
  // image, it gets the animation message and not a decoding error.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  // Posters count from 0, so five frames allow 0 to 4 and the last case is one past the end. A GIF
  // of one frame gets the same message.
  const struct {
    std::string bytes;
    std::uint64_t poster;
    const char* message;
  } cases[] = {
      {png, 0, icon_library::kAnimationOnly},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 0, icon_library::kAnimationOnly},
      {tiny_gif(1), 0, icon_library::kFramesNeeded},
      {tiny_gif(5), 5, icon_library::kFramesNeeded},
  };
  for (const auto& c : cases) {
    auto entry = import(c.bytes, c.poster);
    ASSERT_FALSE(entry) << c.message;
    EXPECT_EQ(entry.error(), c.message);
  }
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_library"), 0);
}

TEST_F(AgentIconImportTest, AddsAnEntryWithoutMakingItTheIslandIcon) {
  // Read beforehand to show that the import doesn't count as a change of the appearance.
  const auto appearance = scalar("SELECT revision FROM appearance");
  auto entry = import(tiny_gif(5), 4);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_FALSE(entry->id.empty());
  EXPECT_EQ(entry->name, "跳跳");
  EXPECT_EQ(entry->poster, 4u);
  EXPECT_EQ(entry->delays.size(), 5u);
  EXPECT_TRUE(entry->asset_id.has_value());
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_library"), 1);
  // The entry has an asset, yet the import records no row for it in icon_sheets.
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_sheets"), 0);
  EXPECT_EQ(scalar("SELECT revision FROM appearance"), appearance);
}

TEST_F(AgentIconImportTest, ReadsOnlyAbsoluteLocalFiles) {
  auto relative = icon_library::agent_import_icon(*store_, "cat.gif", "猫", 0);
  EXPECT_FALSE(relative);
  const auto path = root_ / "cat.gif";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // import reads it.
  std::ofstream(path, std::ios::binary) << tiny_gif(3);
  auto entry = icon_library::agent_import_icon(*store_, path.string(), "猫", 2);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->delays.size(), 3u);
}

// A 1 × 1 screen with eight frames of 65,535 × 4,096 pixels, of which only the headers are whole.
std::string oversized_gif() {
  std::string out("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  out += std::string("\x00\x00\x00\xff\xff\xff", 6);
  for (int i = 0; i < 8; ++i)
    out += std::string("\x2c\x00\x00\x00\x00\xff\xff\x00\x10\x00\x02\x02\x44\x01\x00", 15);
  return out + ";";
}

TEST_F(AgentIconImportTest, TheFileIsDecodedAndRefusedWithoutTheStoresLock) {
  const auto path = root_ / "huge.gif";
  std::ofstream(path, std::ios::binary) << oversized_gif();
  // A save that holds the store until the import has answered.
  std::promise<void> release;
  std::promise<void> holding;
  // holding is set inside the lock and waited for below, so the import can't start before the
  // store is taken.
  auto save = std::async(std::launch::async, [&] {
    return store_->locked<int>([&](Repository&) -> Result<int> {
      holding.set_value();
      release.get_future().wait();
      return 0;
    });
  });
  holding.get_future().wait();
  auto import = std::async(std::launch::async, [&] {
    return icon_library::agent_import_icon(*store_, path.string(), "大", 0);
  });
  // An import that needed the lock to decode or refuse couldn't answer here, since the other
  // thread keeps it until release is set.
  const bool answered = import.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Must come before the assertion. Leaving the test earlier would run the futures' destructors,
  // which wait for their threads, and the save would wait for release forever.
  release.set_value();
  ASSERT_TRUE(answered);
  auto entry = import.get();
  ASSERT_FALSE(entry);
  // The screen is only 1 × 1, so the refusal has to come from the frames, whose width of 65,535
  // exceeds 4096.
  EXPECT_EQ(entry.error(), "素材须在 400 万像素、单边 4096 像素以内");
  EXPECT_TRUE(save.get());
}

}  // namespace
}  // namespace pellora::storage::testing
