/*
 * Checks that the data root is made private below HOME with a logs directory in it, and that
 * status files are replaced inside those logs. The tests of write_status call prepare_data_root
 * first, since it makes the directory they write into. Links planted at the root, at logs or at a
 * status file must leave whatever they point to unchanged.
 */
#include "platform/status_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/data_root.h"
#include "support/temp_dir.h"

namespace pellora::platform::fs {
namespace {

namespace stdfs = std::filesystem;
using pellora::testing::read_file;
using protocol::runtime::Profile;

class DataRootTest : public ::testing::Test {
 protected:
  // Has to be declared before scoped_ and base_, which are initialised from its path.
  pellora::testing::TempDir home_;
  pellora::testing::ScopedHome scoped_{home_.path().c_str()};
  stdfs::path base_ = home_.path() / "Library" / "Application Support";
};

TEST_F(DataRootTest, PrepareMakesAPrivateRootWithItsLogs) {
  auto root = prepare_data_root(Profile::production, std::nullopt);
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(*root, base_ / "Pellora" / "production");
  struct stat st{};
  ASSERT_EQ(::stat(root->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(stdfs::is_directory(*root / "logs"));
}

TEST_F(DataRootTest, PrepareFailsOnARelativeHomeOrALinkedRoot) {
  {
    // The inner block ends the relative HOME before the linked root is tried, which needs the HOME
    // of the fixture to reach base_.
    pellora::testing::ScopedHome relative("relative/home");
    EXPECT_EQ(prepare_data_root(Profile::production, std::nullopt).error(),
              "Cannot locate application data: An absolute HOME is required");
  }
  pellora::testing::TempDir elsewhere;
  stdfs::create_directories(base_ / "Pellora");
  stdfs::create_directory_symlink(elsewhere.path(), base_ / "Pellora" / "production");
  auto root = prepare_data_root(Profile::production, std::nullopt);
  ASSERT_FALSE(root);
  // Only the fixed prefix is compared; the rest of the message is left open.
  EXPECT_TRUE(root.error().starts_with("Invalid application data directory: ")) << root.error();
  EXPECT_TRUE(stdfs::is_empty(elsewhere.path()));
}

TEST_F(DataRootTest, StatusFilesAreReplacedInsideLogs) {
  auto root = prepare_data_root(Profile::production, std::nullopt).value();
  ASSERT_TRUE(write_status(root, "startup-error.txt", "first"));
  // The second write must replace the text: appending would leave "firstsecond".
  ASSERT_TRUE(write_status(root, "startup-error.txt", "second"));
  EXPECT_EQ(read_file(root / "logs" / "startup-error.txt"), "second");
}

TEST_F(DataRootTest, PlantedLinksNeverRedirectAStatusWrite) {
  auto root = prepare_data_root(Profile::production, std::nullopt).value();
  pellora::testing::TempDir outside;
  pellora::testing::write_file(outside / "victim", "keep");
  stdfs::create_symlink(outside / "victim", root / "logs" / "storage-error.txt");
  ASSERT_TRUE(write_status(root, "storage-error.txt", "failed"));
  EXPECT_EQ(read_file(root / "logs" / "storage-error.txt"), "failed");

  stdfs::remove_all(root / "logs");
  // A link at the file name was simply replaced above, but a link at logs is on the way to the
  // file, so the write is refused. Following it would have created startup-error.txt in outside.
  stdfs::create_directory_symlink(outside.path(), root / "logs");
  EXPECT_FALSE(write_status(root, "startup-error.txt", "x"));
  EXPECT_EQ(read_file(outside / "victim"), "keep");
  EXPECT_FALSE(stdfs::exists(outside / "startup-error.txt"));
}

}  // namespace
}  // namespace pellora::platform::fs
