/*
 * Exercises ManagedDir on real directories: making a private root, opening directories below it,
 * then reading, writing, removing, dating and listing entries by name through the open handle. The
 * fixture points HOME at a temporary directory, and root_dir() makes the root before it opens it,
 * because that open is told not to create anything. Several tests plant a symbolic link and check
 * that the operation is refused or acts on the link itself, while whatever the link leads to stays
 * as it was.
 */
#include "platform/managed_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "support/temp_dir.h"

namespace pellora::platform::fs::managed {
namespace {

namespace stdfs = std::filesystem;
using pellora::testing::read_file;
using pellora::testing::write_file;

// A HOME whose data base exists, and the production root below it.
class ManagedDirTest : public ::testing::Test {
 protected:
  // Must stay the first member: the ones below are initialised from its path, and scoped_ is
  // destroyed before the directory that HOME names.
  pellora::testing::TempDir home_;
  pellora::testing::ScopedHome scoped_{home_.path().c_str()};
  stdfs::path base_ = home_.path() / "Library" / "Application Support";
  stdfs::path root_ = base_ / "Pellora" / "production";

  // The third argument of open says whether missing directories are made; false is enough here
  // because ensure_root has just made the root.
  ManagedDir root_dir() {
    EXPECT_TRUE(ManagedDir::ensure_root(root_));
    return std::move(ManagedDir::open(root_, "", false).value());
  }
};

// Uses lstat, so a link reports on itself and not on its target. The zeroed struct makes a failed
// call give 0, which matches none of the modes expected below.
mode_t mode_of(const stdfs::path& p) {
  struct stat st{};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Two codes count because the flags decide which one comes back: O_NOFOLLOW alone gives ELOOP for
// a link, while O_DIRECTORY beside it can give ENOTDIR.
bool is_link_error(const IoError& e) {
  return e.code == ELOOP || e.code == ENOTDIR;
}

TEST_F(ManagedDirTest, EnsureRootMakesPrivateDirectoriesBelowTheBase) {
  ASSERT_TRUE(ManagedDir::ensure_root(root_));
  EXPECT_EQ(mode_of(base_ / "Pellora"), 0700u);
  EXPECT_EQ(mode_of(root_), 0700u);
  ::chmod(root_.c_str(), 0750);
  ASSERT_TRUE(ManagedDir::open(root_, "", true));
  EXPECT_EQ(mode_of(root_), 0750u) << "an existing directory keeps its mode";
}

TEST_F(ManagedDirTest, LinkInPlaceOfADirectoryIsRefusedAndNothingIsMadeThroughIt) {
  pellora::testing::TempDir elsewhere;
  stdfs::create_directories(base_);
  // The link stands one level above the root, so a check of the last component alone would let
  // "production" be made inside elsewhere.
  stdfs::create_directory_symlink(elsewhere.path(), base_ / "Pellora");
  // Linux reports ENOTDIR for a link opened as a directory without following.
  auto made = ManagedDir::ensure_root(root_);
  ASSERT_FALSE(made);
  EXPECT_TRUE(is_link_error(made.error())) << made.error().message();
  auto opened = ManagedDir::open(root_, "assets", true);
  ASSERT_FALSE(opened);
  EXPECT_TRUE(is_link_error(opened.error()));
  EXPECT_TRUE(stdfs::is_empty(elsewhere.path()));
}

TEST_F(ManagedDirTest, OpenCreatesOnlyWhenAsked) {
  root_dir();
  auto missing = ManagedDir::open(root_, "cache/thumbs", false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), IoError::os(ENOENT));
  // Neither "cache" nor "thumbs" exists yet, so this one call has to make both levels.
  ASSERT_TRUE(ManagedDir::open(root_, "cache/thumbs", true));
  EXPECT_EQ(mode_of(root_ / "cache" / "thumbs"), 0700u);
}

// Doubled and trailing slashes and an inner "." drop out, and an empty path means the root itself.
// A leading ".", any ".." and an absolute path are invalid input; "./a" is refused although
// root_/a exists, so the spelling decides and not what is on disk.
TEST_F(ManagedDirTest, RelativePathsMustBePlainNames) {
  root_dir();
  stdfs::create_directories(root_ / "a" / "b");
  for (const char* ok : {"a//b/", "a/./b", "a/b", ""}) {
    EXPECT_TRUE(ManagedDir::open(root_, ok, false)) << ok;
  }
  for (const char* bad : {"../production", "./a", ".", "a/../b", "/tmp"}) {
    auto r = ManagedDir::open(root_, bad, false);
    ASSERT_FALSE(r) << bad;
    EXPECT_TRUE(r.error().invalid_input) << bad;
  }
  // The explicit length keeps the NUL in the string, which would otherwise be just "a" and open
  // normally. This refusal is expected as the system error EINVAL.
  auto nul = ManagedDir::open(root_, std::string("a\0b", 3), false);
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error(), IoError::os(EINVAL));
}

TEST_F(ManagedDirTest, HandleKeepsActingOnTheDirectoryItOpened) {
  auto dir = root_dir();
  stdfs::rename(root_, base_ / "Pellora" / "moved");
  // From here the old path names a new, empty directory, while the handle still refers to the one
  // now called "moved". A write that looked the path up again would put "note" in the wrong place.
  stdfs::create_directory(root_);
  ASSERT_TRUE(dir.write("note", "x"));
  EXPECT_TRUE(stdfs::exists(base_ / "Pellora" / "moved" / "note"));
  EXPECT_FALSE(stdfs::exists(root_ / "note"));
}

TEST_F(ManagedDirTest, ReadRegularGivesAbsentForAnythingButASmallRegularFile) {
  auto dir = root_dir();
  write_file(root_ / "four", "1234");
  write_file(root_ / "linked", "ab");
  stdfs::create_hard_link(root_ / "linked", root_ / "second");
  stdfs::create_symlink(root_ / "four", root_ / "link");
  stdfs::create_directory(root_ / "folder");
  // A plain open of a FIFO for reading blocks until a writer appears, so the "pipe" case below
  // would hang if the read opened it that way.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);

  EXPECT_EQ(dir.read_regular("four", 4, true).value(), "1234");
  // The limit is inclusive and does not truncate: four bytes pass a limit of 4, and under a limit
  // of 3 the file counts as absent instead of giving "123".
  EXPECT_EQ(dir.read_regular("four", 3, true).value(), std::nullopt);
  // True as the last argument demands a single hard link. "linked" shares its inode with "second",
  // so it reads as "ab" here and as absent in the loop below.
  EXPECT_EQ(dir.read_regular("linked", 10, false).value(), "ab");
  for (const char* absent : {"linked", "link", "folder", "pipe", "missing"}) {
    auto r = dir.read_regular(absent, 10, true);
    // Absent is a successful result holding no value, so callers can tell it from an error such as
    // the one for "a/b", which is not a single name.
    ASSERT_TRUE(r) << absent;
    EXPECT_EQ(*r, std::nullopt) << absent;
  }
  EXPECT_EQ(dir.read_regular("a/b", 10, true).error(), IoError::invalid());
}

TEST_F(ManagedDirTest, WriteReplacesTheEntryNeverTheLinkTarget) {
  auto dir = root_dir();
  pellora::testing::TempDir outside;
  write_file(outside / "target", "keep");
  stdfs::create_symlink(outside / "target", root_ / "status");
  // Opening "status" for writing in the usual way would follow the link and overwrite the target;
  // the entry has to be replaced instead.
  ASSERT_TRUE(dir.write("status", "new"));
  EXPECT_FALSE(stdfs::is_symlink(root_ / "status"));
  EXPECT_EQ(read_file(root_ / "status"), "new");
  EXPECT_EQ(mode_of(root_ / "status"), 0600u);
  EXPECT_EQ(read_file(outside / "target"), "keep");
}

TEST_F(ManagedDirTest, FailedWriteLeavesNoTemporaryFile) {
  auto dir = root_dir();
  // A file cannot be renamed over a directory, so the write has to fail, and the loop then looks
  // for a leftover.
  stdfs::create_directory(root_ / "taken");
  write_file(root_ / "taken" / "child", "x");
  ASSERT_FALSE(dir.write("taken", "bytes"));
  for (const auto& entry : stdfs::directory_iterator(root_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST_F(ManagedDirTest, RemoveTakesTheLinkItselfAndIgnoresMissingNames) {
  auto dir = root_dir();
  pellora::testing::TempDir outside;
  write_file(outside / "target", "keep");
  stdfs::create_symlink(outside / "target", root_ / "link");
  ASSERT_TRUE(dir.remove("link"));
  // symlink_status looks at the link itself. A plain exists() follows it and would also say false
  // for a link left dangling.
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(root_ / "link")));
  EXPECT_TRUE(stdfs::exists(outside / "target"));
  EXPECT_TRUE(dir.remove("missing"));
}

TEST_F(ManagedDirTest, OlderThanJudgesRegularFilesByModificationTime) {
  auto dir = root_dir();
  write_file(root_ / "old", "x");
  // The first entry leaves the access time alone; the second sets the modification time to 1000 s
  // and 500,000,000 ns, which is 1,000,500 ms.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 500'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "old").c_str(), times, 0), 0);
  stdfs::create_symlink(root_ / "old", root_ / "link");
  stdfs::create_directory(root_ / "folder");
  ::utimensat(AT_FDCWD, (root_ / "folder").c_str(), times, 0);

  // The comparison is strict: a file dated 1,000,500 is older than 1,000,501 but not older than
  // 1,000,500.
  EXPECT_TRUE(dir.older_than("old", 1'000'501).value());
  EXPECT_FALSE(dir.older_than("old", 1'000'500).value());
  // INT64_MAX lies after every time set here, so false comes from the kind of entry and not from
  // its date. A missing name is an error, not false.
  EXPECT_FALSE(dir.older_than("link", INT64_MAX).value());
  EXPECT_FALSE(dir.older_than("folder", INT64_MAX).value());
  EXPECT_EQ(dir.older_than("missing", 0).error(), IoError::os(ENOENT));
  // The seconds times 1000 do not fit in 64 bits, so the conversion has to stop at the maximum; a
  // wrapped value could make a new file look very old.
  EXPECT_EQ(time_ms(INT64_MAX / 10, 0), INT64_MAX);
}

TEST_F(ManagedDirTest, NamesListsEveryEntryWithoutMovingTheHandle) {
  auto dir = root_dir();
  write_file(root_ / "one", "");
  write_file(root_ / "two\xff", "");
  // A multiset, so that an entry listed twice would show.
  std::multiset<std::string> seen;
  // The second round would come back empty if the listing shared its read position with the
  // handle, since the first round runs to the end.
  for (int round = 0; round < 2; ++round) {
    auto listing = dir.names();
    ASSERT_TRUE(listing);
    seen.clear();
    while (auto item = listing->next())
      seen.insert(item->value());
  }
  // The byte 0xFF is not valid UTF-8 and comes back as U+FFFD, so a listed name need not be the
  // name on disk. The entries "." and ".." are passed on too, and callers have to skip them.
  EXPECT_EQ(seen, (std::multiset<std::string>{".", "..", "one", "two\xEF\xBF\xBD"}));
}

TEST(ManagedDirOutsideTheBase, WalksFromTheRootItself) {
  pellora::testing::TempDir home;
  pellora::testing::ScopedHome scoped(home.path().c_str());
  pellora::testing::TempDir other;
  // Lies outside the base that HOME gives, and neither "x" nor "y" exists yet, so ensure_root has
  // to make both without starting from that base.
  auto root = other / "x" / "y";
  ASSERT_TRUE(ManagedDir::ensure_root(root));
  ASSERT_TRUE(ManagedDir::open(root, "sub", true));
  EXPECT_TRUE(stdfs::is_directory(root / "sub"));
}

}  // namespace
}  // namespace pellora::platform::fs::managed
