// Installing packages into a bundle folder in a scratch directory; every refusal must leave the
// folder and its neighbourhood exactly as they were.
#include "updates/package.h"

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pellora::updates {
namespace {

namespace fs = std::filesystem;
using pellora::testing::read_file;
using pellora::testing::write_file;

// Builds gzip tarballs in memory with libarchive and has install_package put them in place of a
// bundle folder that SetUp fills with old files. The refusal tests compare snapshots of the whole
// scratch directory, so a file left beside the bundle shows up as well as a change inside it. The
// program entries begin as the first 4096 bytes of the running test, which gives them an
// executable header for this machine.
struct Entry {
  std::string name;
  std::string data;
  unsigned type = AE_IFREG;
  unsigned mode = 0755;
  std::string link;  // symlink target or hard-link source
};

std::string tarball(const std::vector<Entry>& entries) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  // libarchive hands each finished block to the callback, which appends it to `out` through the
  // user pointer and returns the size to report it as written.
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* user, const void* data, size_t size) -> la_ssize_t {
        static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
        return static_cast<la_ssize_t>(size);
      },
      nullptr);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.mode);
    if (e.type == AE_IFLNK)
      archive_entry_set_symlink(entry, e.link.c_str());
    else if (!e.link.empty())
      archive_entry_set_hardlink(entry, e.link.c_str());
    // The header goes out before the data and has to state its length. A hard link is a regular
    // entry with `link` set; like folders and symlinks it carries no bytes, so its size is 0.
    archive_entry_set_size(entry, e.type == AE_IFREG && e.link.empty() ? e.data.size() : 0);
    archive_write_header(a, entry);
    if (e.type == AE_IFREG && e.link.empty())
      archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  // Closing writes the last compressed bytes into `out`, so it has to come before the return.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// Every file below `root`, by relative name, with its bytes ("->target" for links).
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    auto name = fs::relative(e.path(), root).string();
    // Asked first, because is_regular_file follows links and would record the target's bytes in
    // place of the link. Folders are listed too, so an empty one left behind is noticed.
    if (e.is_symlink())
      out[name] = "->" + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      out[name] = read_file(e.path());
    else
      out[name] = "/";
  }
  return out;
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old files are plain text, so the contents alone tell whether the swap took place.
    program_ = read_file("/proc/self/exe").substr(0, 4096);
    fs::create_directories(bundle_ / "skills");
    write_file(bundle_ / "pellora", "old program");
    write_file(bundle_ / "pellora-cli", "old companion");
    write_file(bundle_ / "skills" / "notes.md", "old skill");
  }

  std::vector<Entry> good() const {
    return {{"./", "", AE_IFDIR},
            {"./pellora", program_},
            {"./pellora-cli", program_},
            {"./skills/", "", AE_IFDIR},
            {"./skills/notes.md", "new skill", AE_IFREG, 0644}};
  }

  pellora::testing::TempDir dir_;
  fs::path bundle_ = dir_ / "bundle";
  std::string program_;
};

TEST_F(Install, SwapsTheBundleForThePackageAndLeavesNothingBeside) {
  auto installed = install_package(tarball(good()), bundle_);
  ASSERT_TRUE(installed) << installed.error().detail;
  EXPECT_EQ(read_file(bundle_ / "pellora"), program_);
  EXPECT_EQ(read_file(bundle_ / "skills" / "notes.md"), "new skill");
  EXPECT_NE(fs::status(bundle_ / "pellora").permissions() & fs::perms::owner_exec, fs::perms::none);
  std::vector<std::string> beside;
  // Lists the bundle's parent: a staging folder or a backup of the old bundle would appear here.
  for (const auto& e : fs::directory_iterator(dir_.path()))
    beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"bundle"});
}

TEST_F(Install, RefusesUnsafeOrForeignPackagesWithoutTouchingAnything) {
  auto foreign = program_;
  // Byte 18 starts the machine field of the ELF header, after 16 identification bytes and 2 for
  // the type. The XOR always changes it: on x86-64, 0x3e becomes 0x41.
  foreign[18] ^= 0x7f;  // another machine
  struct Case {
    const char* why;
    std::vector<Entry> entries;
  };
  // The first eight are single bad entries added to a good package. "skills/../../escaped" and the
  // link target "../../escaped" inside skills both lead to one level above the bundle. The last
  // three are whole packages in themselves.
  std::vector<Case> cases = {
      {"parent", {{"../escaped", "x"}}},
      {"nested parent", {{"skills/../../escaped", "x"}}},
      {"absolute", {{"/tmp/escaped", "x"}}},
      {"link out", {{"skills/out", "", AE_IFLNK, 0777, "../../escaped"}}},
      {"absolute link", {{"skills/out", "", AE_IFLNK, 0777, "/etc/passwd"}}},
      {"hard link", {{"skills/hard", "", AE_IFREG, 0644, "/etc/passwd"}}},
      {"device", {{"skills/dev", "", AE_IFCHR}}},
      {"foreign name", {{"lib.so", "x"}}},
      {"no companion", {{"pellora", program_}}},
      {"other machine", {{"pellora", foreign}, {"pellora-cli", foreign}}},
      {"not a program", {{"pellora", "#!/bin/sh\n"}, {"pellora-cli", program_}}},
  };
  auto before = snapshot(dir_.path());
  for (auto& c : cases) {
    auto entries = c.entries;
    // With the good entries in front, these three would have a valid program and companion after
    // all, and the fault under test would be hidden.
    if (std::string(c.why) != "no companion" && std::string(c.why) != "other machine" &&
        std::string(c.why) != "not a program") {
      auto base = good();
      // The good entries go first, so the bad one is met last, when earlier files may already have
      // been unpacked and have to be gone again.
      entries.insert(entries.begin(), base.begin(), base.end());
    }
    EXPECT_FALSE(install_package(tarball(entries), bundle_)) << c.why;
    EXPECT_EQ(snapshot(dir_.path()), before) << c.why;
  }
  EXPECT_FALSE(install_package("not a tarball", bundle_));
  EXPECT_EQ(snapshot(dir_.path()), before);
}

TEST_F(Install, NeverSwapsAFolderThatHoldsOtherProgramsFiles) {
  // The package is the good one here, so the extra file is the only reason to refuse, and the
  // error has to name it.
  write_file(bundle_ / "someone-else", "theirs");
  auto before = snapshot(dir_.path());
  auto answer = install_package(tarball(good()), bundle_);
  ASSERT_FALSE(answer);
  EXPECT_NE(answer.error().detail.find("someone-else"), std::string::npos);
  EXPECT_EQ(snapshot(dir_.path()), before);
}

}  // namespace
}  // namespace pellora::updates
