/*
 * Pins down the three outcomes of reading a small JSON preference file: the given default when
 * nothing stands at the name, the parsed value, or nullopt when the entry or its content cannot be
 * taken. The fixture writes raw text and reads it back, so parsing is tested through a real file.
 * The write tests look at the exact bytes, the mode, the absence of leftovers after success and
 * failure, and what happens when a link stands at the root or at the name.
 */
#include "platform/preferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pellora::platform::preferences {
namespace {

namespace stdfs = std::filesystem;
using pellora::testing::read_file;
using pellora::testing::write_file;

// json_fields() ties JSON keys to members, and its order is the order of the keys in written text.
// The member initialisers do not fill in for a missing key: {"automatic":false} alone reads as
// nullopt.
struct Switches {
  bool automatic = true;
  std::uint64_t last_check = 0;
  static constexpr auto json_fields() {
    return std::tuple{json::field("automatic", &Switches::automatic),
                      json::field("lastCheck", &Switches::last_check)};
  }
  bool operator==(const Switches&) const = default;
};

class PreferencesTest : public ::testing::Test {
 protected:
  pellora::testing::TempDir dir_;
  stdfs::path file_ = dir_ / "updates.json";

  std::optional<Switches> read_text(std::string_view text) {
    write_file(file_, text);
    return read(file_, Switches{});
  }
};

TEST_F(PreferencesTest, MissingFileGivesTheDefaultAndCreatesNothing) {
  EXPECT_EQ(read(file_, Switches{true, 0}), (Switches{true, 0}));
  EXPECT_FALSE(stdfs::exists(file_));
}

TEST_F(PreferencesTest, RecordsIgnoreKeyOrderAndOtherKeys) {
  EXPECT_EQ(read_text(R"({"lastCheck":5,"other":[1],"automatic":false})"), (Switches{false, 5}));
  // This number is UINT64_MAX, which a double cannot hold exactly, so it has to be parsed as an
  // integer. Blanks and newlines after the value are allowed.
  EXPECT_EQ(read_text("{\"automatic\":true,\"lastCheck\":18446744073709551615}\n  "),
            (Switches{true, UINT64_MAX}));
}

TEST_F(PreferencesTest, DamagedContentIsUnreadable) {
  // The less obvious refusals: 1e3 is a whole number but not written as a plain integer, 0 does
  // not count as false, a repeated key is an error instead of the last one winning, and a form
  // feed is not JSON white space.
  for (const char* text :
       {"[false,5]", "  [false,5]", R"({"automatic":false})",
        R"({"automatic":false,"lastCheck":-1})", R"({"automatic":false,"lastCheck":1.5})",
        R"({"automatic":false,"lastCheck":1e3})", R"({"automatic":0,"lastCheck":1})",
        R"({"automatic":true,"automatic":false,"lastCheck":1})", "", "  \n",
        "\f{\"automatic\":true,\"lastCheck\":1}", "{\"automatic\":true,\"lastCheck\":1}x"}) {
    EXPECT_EQ(read_text(text), std::nullopt) << text;
  }
}

TEST_F(PreferencesTest, BareBooleans) {
  auto flag = dir_ / "link-prompt.json";
  auto read_flag = [&](std::string_view text) {
    write_file(flag, text);
    // The default is true, so a damaged file read as the default would look like a real "true";
    // nullopt keeps the two apart.
    return read(flag, true);
  };
  EXPECT_EQ(read_flag("true"), true);
  EXPECT_EQ(read_flag("false\n"), false);
  for (const char* text : {"1", "TRUE", "\"true\""})
    EXPECT_EQ(read_flag(text), std::nullopt);
}

TEST_F(PreferencesTest, WhatStandsAtTheNameDecidesBetweenDefaultAndUnreadable) {
  stdfs::create_directory(file_);
  EXPECT_EQ(read(file_, Switches{}), std::nullopt);
  stdfs::remove(file_);
  // A lookup that follows this link gets ENOENT, just as for a missing file, so the link itself
  // has to be noticed or the default would be returned.
  stdfs::create_symlink(dir_ / "nowhere", file_);
  EXPECT_EQ(read(file_, Switches{}), std::nullopt) << "a dangling link is not a missing file";
  stdfs::remove(file_);
  write_file(file_, R"({"automatic":true,"lastCheck":1})");
  ::chmod(file_.c_str(), 0);
  // Root may read a file whatever its mode, so the expectation holds only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(read(file_, Switches{}), std::nullopt);
  }
}

TEST_F(PreferencesTest, AReadFollowsNoLinkAndTakesNoHugeFile) {
  // A link at the name, even to a good file, or a data root that is a link, reads as unreadable:
  // a link to an endless device would otherwise hold the start-up for ever.
  const auto good = dir_ / "good.json";
  write_file(good, R"({"automatic":false,"lastCheck":3})");
  stdfs::create_symlink(good, file_);
  EXPECT_EQ(read(file_, Switches{}), std::nullopt);
  stdfs::create_directory(dir_ / "root");
  write_file(dir_ / "root" / "updates.json", R"({"automatic":false,"lastCheck":3})");
  // The file behind this link is regular and well formed, so the nullopt below can come only from
  // the linked directory.
  stdfs::create_directory_symlink(dir_ / "root", dir_ / "linked");
  EXPECT_EQ(read(dir_ / "linked" / "updates.json", Switches{}), std::nullopt);
  // A well-formed value padded past 64 KiB is not read at all; one just within it is.
  stdfs::remove(file_);
  const std::string value = R"({"automatic":false,"lastCheck":3})";
  // The value takes 33 bytes, so 65,503 spaces bring the file to exactly 65,536. Trailing spaces
  // parse, so the one extra space in the next case changes nothing but the size.
  EXPECT_EQ(read_text(value + std::string(65'536 - value.size(), ' ')), (Switches{false, 3}));
  EXPECT_EQ(read_text(value + std::string(65'537 - value.size(), ' ')), std::nullopt);
}

TEST_F(PreferencesTest, WriteIsCompactPrivateAndLeavesNoTemporaryFile) {
  write_file(file_, "old");
  ::chmod(file_.c_str(), 0644);
  ASSERT_TRUE(write(file_, Switches{false, 1700000000}));
  EXPECT_EQ(read_file(file_), R"({"automatic":false,"lastCheck":1700000000})");
  struct stat st{};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // The file replaced was 0644, so the mode belongs to the new file and is not carried over from
  // the old one.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(write(dir_ / "link-prompt.json", false));
  EXPECT_EQ(read_file(dir_ / "link-prompt.json"), "false");
  for (const auto& entry : stdfs::directory_iterator(dir_.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp")) << entry.path();
}

TEST_F(PreferencesTest, FailedWriteKeepsTheOldFile) {
  // The parent directory is missing; the write has to fail and must not make it.
  EXPECT_FALSE(write(dir_ / "missing" / "updates.json", Switches{}));
  EXPECT_FALSE(stdfs::exists(dir_ / "missing"));
  stdfs::create_directory(dir_ / "taken");
  write_file(dir_ / "taken" / "child", "");
  // Here the parent exists, so a temporary can be made, but it cannot take the place of a
  // directory. The error names that temporary, yet the loop below must not find it.
  auto failed = write(dir_ / "taken", Switches{});
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().message().find(".tmp"), std::string::npos) << "names the temporary";
  for (const auto& entry : stdfs::directory_iterator(dir_.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp")) << entry.path();
}

TEST_F(PreferencesTest, AFileOfTheDataRootIsWrittenOnlyThroughTheConfinedAccess) {
  // A data root that is a link leads elsewhere: nothing is written there.
  stdfs::create_directory(dir_ / "elsewhere");
  stdfs::create_directory_symlink(dir_ / "elsewhere", dir_ / "linked");
  // Root and name are separate arguments, so the root can be checked for being a link before
  // anything is written below it.
  EXPECT_FALSE(write_in(dir_ / "linked", "updates.json", Switches{}));
  EXPECT_TRUE(stdfs::is_empty(dir_ / "elsewhere"));
  // A link at the name is replaced by the file, and its target keeps its content.
  stdfs::create_directory(dir_ / "root");
  write_file(dir_ / "target.json", "kept");
  stdfs::create_symlink(dir_ / "target.json", dir_ / "root" / "updates.json");
  // A link at the name stops a read but not a write: the write puts a regular file in its place,
  // and so the read at the end succeeds.
  ASSERT_TRUE(write_in(dir_ / "root", "updates.json", Switches{false, 7}));
  EXPECT_EQ(read_file(dir_ / "target.json"), "kept");
  EXPECT_FALSE(stdfs::is_symlink(dir_ / "root" / "updates.json"));
  EXPECT_EQ(read(dir_ / "root" / "updates.json", Switches{}), (Switches{false, 7}));
}

}  // namespace
}  // namespace pellora::platform::preferences
