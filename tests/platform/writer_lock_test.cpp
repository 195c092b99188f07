/*
 * Checks that writer_lock admits one holder at a time, lets go when its handle is reset, and
 * refuses links and directories.
 */
#include "platform/writer_lock.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pellora::platform::fs {
namespace {

namespace stdfs = std::filesystem;

TEST(WriterLock, ExcludesASecondOpenFileUntilTheFirstCloses) {
  pellora::testing::TempDir dir;
  auto first = writer_lock(dir / "writer.lock");
  ASSERT_TRUE(first);
  auto second = writer_lock(dir / "writer.lock");
  ASSERT_FALSE(second);
  // Both attempts come from one process, so the lock has to belong to the open file and not to the
  // process. The second attempt fails at once instead of waiting.
  EXPECT_EQ(second.error(), IoError::os(EWOULDBLOCK));
  first->reset();
  EXPECT_TRUE(writer_lock(dir / "writer.lock"));
  // The file stays after the lock is released and nothing is written into it, so its presence does
  // not mean that the lock is held.
  EXPECT_EQ(stdfs::file_size(dir / "writer.lock"), 0u);
}

TEST(WriterLock, RefusesLinksAndDirectories) {
  pellora::testing::TempDir dir;
  pellora::testing::write_file(dir / "target", "");
  stdfs::create_symlink(dir / "target", dir / "link.lock");
  auto linked = writer_lock(dir / "link.lock");
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error(), IoError::os(ELOOP));
  // The target stays lockable: the refused attempt never locked it.
  EXPECT_TRUE(writer_lock(dir / "target"));
  stdfs::create_directory(dir / "folder.lock");
  EXPECT_FALSE(writer_lock(dir / "folder.lock"));
}

}  // namespace
}  // namespace pellora::platform::fs
