#include "storage/icon_library_agent.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixture.h"

namespace pellora::storage::testing {
namespace {

using icon_library::import_animation;

// A GIF of `frames` frames of one pixel, each shown 100 ms, in a two-colour palette.
std::string tiny_gif(int frames) {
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
  Result<icon_library::LibraryEntry> import(const std::string& bytes, std::uint64_t poster) {
    return with([&](Repository& repo) { return import_animation(repo, bytes, "跳跳", poster); });
  }
};

TEST_F(AgentIconImportTest, RefusesStillsAndPostersOutsideTheAnimation) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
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
  const auto appearance = scalar("SELECT revision FROM appearance");
  auto entry = import(tiny_gif(5), 4);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_FALSE(entry->id.empty());
  EXPECT_EQ(entry->name, "跳跳");
  EXPECT_EQ(entry->poster, 4u);
  EXPECT_EQ(entry->delays.size(), 5u);
  EXPECT_TRUE(entry->asset_id.has_value());
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_library"), 1);
  EXPECT_EQ(scalar("SELECT count(*) FROM icon_sheets"), 0);
  EXPECT_EQ(scalar("SELECT revision FROM appearance"), appearance);
}

TEST_F(AgentIconImportTest, ReadsOnlyAbsoluteLocalFiles) {
  auto relative = icon_library::agent_import_icon(*store_, "cat.gif", "猫", 0);
  EXPECT_FALSE(relative);
  const auto path = root_ / "cat.gif";
  std::ofstream(path, std::ios::binary) << tiny_gif(3);
  auto entry = icon_library::agent_import_icon(*store_, path.string(), "猫", 2);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->delays.size(), 3u);
}

}  // namespace
}  // namespace pellora::storage::testing
