/*
 * Binds Unix socket endpoints in a temporary directory and checks who may bind, who may delete the
 * socket file and which error code each refusal carries. Binding yields a listener object whose
 * lifetime controls both the file and the endpoint's listening state. The cases run from one
 * endpoint reused over time, through two endpoints competing for one path, to the error codes that
 * callers use to tell an absent peer from other failures.
 */
#include "protocol/endpoint.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/temp_dir.h"

namespace pellora::protocol::transport::unix {
namespace {

namespace stdfs = std::filesystem;

// Connects to `path` and checks the peer from the client's side.
SysResult<void> connect_and_verify(const stdfs::path& path) {
  UniqueFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zero-initialised address supplies the terminating NUL, so the path has to be shorter than
  // sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  if (::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    return sys_error(errno);
  return verify_peer(client.get());
}

TEST(Endpoint, BindsOnceAndRemovesItsOwnFileWhenDropped) {
  pellora::testing::TempDir dir;
  auto path = dir / "a.sock";
  auto endpoint = Endpoint::create();
  {
    auto listener = endpoint->bind(path);
    ASSERT_TRUE(listener) << listener.error().message();
    EXPECT_TRUE(socket_id(path));
    EXPECT_TRUE(connect_and_verify(path));
    EXPECT_EQ(endpoint->bind(path).error().code, EEXIST);
  }
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(path)));
  EXPECT_FALSE(endpoint->listening());
  auto again = endpoint->bind(path);
  ASSERT_TRUE(again);
  // Unlike dropping the listener, after which the endpoint could bind again, close(true) is final:
  // the next bind gives ENOTCONN although the path is free.
  endpoint->close(true);
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(path)));
  EXPECT_EQ(endpoint->bind(path).error().code, ENOTCONN);
}

TEST(Endpoint, LeavesAReplacedSocketFileAlone) {
  pellora::testing::TempDir dir;
  auto path = dir / "a.sock";
  auto mine = Endpoint::create();
  auto listener = mine->bind(path);
  ASSERT_TRUE(listener);
  // Deleting the file by hand lets the second endpoint bind the same path while the first still
  // holds its listener. Closing the first must then compare the file's identity, not just its
  // name, or it would unlink a socket it does not own.
  stdfs::remove(path);
  auto other = Endpoint::create();
  auto theirs = other->bind(path);
  ASSERT_TRUE(theirs);
  mine->close(false);
  EXPECT_TRUE(socket_id(path)) << "the other socket file stays";
  EXPECT_EQ(Endpoint::create()->bind(path).error().code, EADDRINUSE);
}

TEST(Transport, SocketIdAndMissing) {
  pellora::testing::TempDir dir;
  pellora::testing::write_file(dir / "plain", "");
  EXPECT_EQ(socket_id(dir / "plain").error().code, EACCES);
  EXPECT_EQ(socket_id(dir / "none").error().code, ENOENT);
  auto refused = connect_and_verify(dir / "none");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(missing(refused.error()));
  // ECONNREFUSED counts as missing because a socket file can outlive its listener; EACCES and
  // ETIMEDOUT do not show that nobody is there.
  EXPECT_TRUE(missing(SysError{ECONNREFUSED}));
  EXPECT_FALSE(missing(SysError{EACCES}));
  EXPECT_FALSE(missing(SysError{ETIMEDOUT}));
}

}  // namespace
}  // namespace pellora::protocol::transport::unix
