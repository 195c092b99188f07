/*
 * Checks which paths LocalFile::open accepts, which message a refusal carries, and how many bytes
 * a read will take. Two helpers reduce an open, or an open followed by a read, to one value a test
 * can compare. The files involved are made in a temporary directory, while the mount and clipboard
 * checks call their predicates directly on constants.
 */
#include "platform/local_file.h"

#include <linux/magic.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pellora::platform::fs {
namespace {

namespace stdfs = std::filesystem;

std::string refusal(std::string_view path) {
  auto file = LocalFile::open(path);
  return file ? std::string("accepted") : file.error();
}

// The order of the checks shows in the messages: "/tmp/\xff" is not valid UTF-8 and gets its own
// text rather than the one for a missing file. The NUL case passes its length, 8, because the
// string would otherwise end at "/tmp/a".
TEST(LocalFile, RefusesWithTheFirstFailingCheck) {
  pellora::testing::TempDir dir;
  stdfs::create_directory(dir / "folder");
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {"/tmp/\xff", "文件路径无法读取"},
      {"", "仅接收本地磁盘上的普通文件"},
      {"relative.png", "仅接收本地磁盘上的普通文件"},
      {std::string("/tmp/a\0b", 8), "仅接收本地磁盘上的普通文件"},
      {(dir / "missing").string(), "文件不可用，请检查原文件"},
      {(dir / "folder").string(), "不接收文件夹、设备或网络文件"},
      {"/dev/null", "不接收文件夹、设备或网络文件"},
      {"/proc/self/status", "不接收文件夹、设备或网络文件"},  // a pseudo file system
  };
  for (const auto& c : cases)
    EXPECT_EQ(refusal(c.path), c.message) << c.path;
}

TEST(LocalFile, AcceptsALinkAndCarriesTheTargetsCanonicalPath) {
  pellora::testing::TempDir dir;
  pellora::testing::write_file(dir / "real.png", "png");
  stdfs::create_symlink(dir / "real.png", dir / "alias.png");
  auto file = LocalFile::open((dir / "." / "alias.png").string());
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->path(), stdfs::canonical(dir / "real.png").string());
  // The read consumes the handle, so path() has to be compared before it.
  EXPECT_EQ(std::move(*file).read(kUserFileLimit).value(), "png");
}

Result<std::string> read_path(const stdfs::path& path) {
  auto file = LocalFile::open(path.string());
  // The prefix keeps a failed open from passing for a failed read, whose message is compared
  // without it.
  if (!file)
    return fail("open: " + file.error());
  return std::move(*file).read(kUserFileLimit);
}

TEST(LocalFile, ReadHonoursTheLimitToTheByte) {
  pellora::testing::TempDir dir;
  pellora::testing::write_file(dir / "exact", std::string(kUserFileLimit, 'x'));
  // One byte past the limit has to be an error, not a result cut to the limit.
  pellora::testing::write_file(dir / "over", std::string(kUserFileLimit + 1, 'x'));
  pellora::testing::write_file(dir / "empty", "");
  EXPECT_EQ(read_path(dir / "exact").value().size(), kUserFileLimit);
  EXPECT_EQ(read_path(dir / "over").error(), "每张图片须在 8 MiB 以内");
  EXPECT_EQ(read_path(dir / "empty").value(), "");
}

TEST(LocalMount, RefusesNetworkAndPseudoFileSystems) {
  EXPECT_FALSE(local_filesystem(NFS_SUPER_MAGIC));
  EXPECT_FALSE(local_filesystem(static_cast<long>(0xFF534D42)));  // cifs
  EXPECT_FALSE(local_filesystem(PROC_SUPER_MAGIC));
  EXPECT_FALSE(local_filesystem(SYSFS_MAGIC));
  EXPECT_TRUE(local_filesystem(EXT4_SUPER_MAGIC));
  EXPECT_TRUE(local_filesystem(TMPFS_MAGIC));
  EXPECT_TRUE(local_filesystem(OVERLAYFS_SUPER_MAGIC));
}

TEST(ClipboardPath, IsAnAbsolutePathWithoutNul) {
  EXPECT_TRUE(clipboard_path("/"));
  EXPECT_TRUE(clipboard_path("/home/a b.png"));
  EXPECT_FALSE(clipboard_path(""));
  EXPECT_FALSE(clipboard_path("a.png"));
  // The length of 4 keeps the NUL and the "b" in the view; without it the path would be the
  // acceptable "/a".
  EXPECT_FALSE(clipboard_path(std::string_view("/a\0b", 4)));
}

}  // namespace
}  // namespace pellora::platform::fs
