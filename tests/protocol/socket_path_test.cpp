/*
 * Checks how a data directory and a profile are turned into the path of a Unix socket. The file
 * name is a hash over the profile and the directory's device and inode numbers, so it follows the
 * directory itself, however its path is spelled. Deriving the address also creates missing folders
 * with private permissions and refuses a socket folder that fails the checks on it.
 */
#include "protocol/socket_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/sha256.h"
#include "support/temp_dir.h"

namespace pellora::protocol::transport::unix {
namespace {

namespace stdfs = std::filesystem;

TEST(SocketPath, NamesTheDirectoryNotThePath) {
  pellora::testing::TempDir tmp;
  auto sockets = tmp / "sockets";
  auto data = tmp / "home" / "Pellora" / "production";
  auto first = address_in(sockets, data, "production");
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_TRUE(stdfs::is_directory(data)) << "a missing data directory is created";
  struct stat st{};
  ASSERT_EQ(::stat(sockets.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Whatever the umask, every folder the companion makes for the data is private.
  for (const auto& made : {tmp / "home", tmp / "home" / "Pellora", data}) {
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }

  stdfs::create_directory_symlink(data, tmp / "alias");
  // The alias is a link to the same directory, with the same device and inode, so both paths lead
  // to one socket. A different profile or directory must give another name.
  EXPECT_EQ(address_in(sockets, tmp / "alias", "production").value(), *first);
  EXPECT_NE(address_in(sockets, data, "automation").value(), *first);
  EXPECT_NE(address_in(sockets, tmp / "home", "production").value(), *first);
  auto name = first->filename().string();
  // 64 hexadecimal digits of the hash plus the five characters of ".sock"; the length does not
  // grow with the data path, which matters because socket paths are short.
  EXPECT_EQ(name.size(), 64u + 5u);
  EXPECT_TRUE(name.ends_with(".sock"));
  EXPECT_EQ(socket_directory(), "/tmp/pellora-" + std::to_string(::geteuid()));
}

TEST(SocketPath, FixedNameInput) {
  // SHA-256 of "Pellora-agent-v1\0production\0" with device 1 and inode 2, little-endian.
  std::string input = std::string("Pellora-agent-v1") + '\0' + "production" + '\0';
  // Each number takes eight bytes. The explicit lengths are needed because a plain C string would
  // stop at the first NUL.
  input += std::string("\x01\0\0\0\0\0\0\0", 8) + std::string("\x02\0\0\0\0\0\0\0", 8);
  EXPECT_EQ(socket_name("production", 1, 2), sha256_hex(input) + ".sock");
}

TEST(SocketPath, RefusesAnUnsafeSocketDirectory) {
  pellora::testing::TempDir tmp;
  auto wide = tmp / "wide";
  stdfs::create_directory(wide);
  ::chmod(wide.c_str(), 0755);
  // The link's target has the right mode, so "linked" can be refused only for being a link. The
  // chmod calls set the modes regardless of the umask.
  stdfs::create_directory(tmp / "real");
  ::chmod((tmp / "real").c_str(), 0700);
  stdfs::create_directory_symlink(tmp / "real", tmp / "linked");
  for (const auto& dir : {wide, tmp / "linked"}) {
    auto r = address_in(dir, tmp / "data", "production");
    ASSERT_FALSE(r) << dir;
    EXPECT_EQ(r.error().code, EACCES);
    EXPECT_EQ(r.error().message(), "Unsafe agent directory");
  }
}

}  // namespace
}  // namespace pellora::protocol::transport::unix
