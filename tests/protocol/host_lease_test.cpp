/*
 * Checks that one host at a time holds the lease on a data directory, across processes and within
 * one. A forked child holds the lease while the parent tries to acquire it, and the callback
 * passed to acquire runs between attempts, which lets a test count the retries or end the holder
 * midway. The lock file cases below cover what may stand at the lock's path.
 */
#include "protocol/host_lease.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "protocol/lock_file.h"
#include "support/temp_dir.h"

namespace pellora::protocol::transport {
namespace {

namespace stdfs = std::filesystem;

// Another process that takes the lease and holds it until it is killed.
class Holder {
 public:
  // Returns once the child has reported over the pipe, so the lease is already held when the test
  // goes on. Without that handshake the parent could win the race for the lock.
  explicit Holder(const stdfs::path& dir) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      auto lease = HostLease::acquire(dir, [] {});
      char answer = lease ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      // The child must stay in this scope to keep its lease and must not return into the test
      // runner.
      for (;;)
        ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    EXPECT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    ::close(ready[0]);
  }
  ~Holder() { kill(); }

  // Waits for the child after killing it, so its descriptors are closed and the lock is free on
  // return. May be called twice: the destructor calls it again after an explicit kill.
  void kill() {
    // Passing -1 on to ::kill would signal every process this user may signal.
    if (pid_ <= 0)
      return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST(HostLease, ASecondInstanceIsRefusedUntilTheFirstDies) {
  pellora::testing::TempDir data;
  Holder first(data.path());
  int pauses = 0;
  auto second = HostLease::acquire(data.path(), [&] { ++pauses; });
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, EWOULDBLOCK);
  EXPECT_EQ(pauses, 20) << "21 attempts, with a pause between each";

  first.kill();  // the kernel releases the lock with the process
  auto third = HostLease::acquire(data.path(), [] {});
  ASSERT_TRUE(third) << third.error().message();
}

TEST(HostLease, SucceedsWhenTheHolderLetsGoDuringTheRetries) {
  pellora::testing::TempDir data;
  Holder first(data.path());
  int pauses = 0;
  auto lease = HostLease::acquire(data.path(), [&] {
    // The third pause ends the holder, so the fourth attempt succeeds and the count stays at 3.
    if (++pauses == 3)
      first.kill();
  });
  ASSERT_TRUE(lease) << lease.error().message();
  EXPECT_EQ(pauses, 3);
}

TEST(HostLease, ALeaseInThisProcessExcludesAnother) {
  pellora::testing::TempDir data;
  auto held = HostLease::acquire(data / "nested" / "root", [] {});
  ASSERT_TRUE(held);
  for (const auto& made : {data / "nested", data / "nested" / "root"}) {
    struct stat st{};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made << " is made private";
  }
  // Locks that belong to a process as a whole, such as fcntl record locks, would not conflict
  // here; the exclusion has to work between two acquisitions in one process.
  EXPECT_FALSE(HostLease::acquire(data / "nested" / "root", [] {}));
  EXPECT_FALSE(held->endpoint()->closed());
  held->stop_listening();
  EXPECT_TRUE(held->endpoint()->closed());
}

TEST(LockFile, RefusesALinkWithoutLockingItsTarget) {
  pellora::testing::TempDir data;
  pellora::testing::write_file(data / "target", "");
  stdfs::create_symlink(data / "target", data / "agent-host.lock");
  auto linked = unix::lock(data.path(), unix::kHostLockName);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().code, ELOOP);
  // The lock succeeds on the link's target, so the refused attempt above left nothing locked
  // there.
  EXPECT_TRUE(unix::lock(data.path(), "target"));
  stdfs::create_directory(data / "agent-launch.lock");
  EXPECT_FALSE(unix::lock(data.path(), unix::kLaunchLockName));
}

}  // namespace
}  // namespace pellora::protocol::transport
