#include "lease/update_lease.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace pellora::lease {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits until `done` holds, failing the test after a generous deadline.
template <class F>
void eventually(F done) {
  auto deadline = Clock::now() + 10s;
  while (!done()) {
    ASSERT_LT(Clock::now(), deadline) << "condition not reached";
    std::this_thread::yield();
  }
}

// A reader request on its own thread; its outcome arrives through a future.
std::future<Result<Permit>> read_async(const std::shared_ptr<UpdateLease>& lease) {
  return std::async(std::launch::async, [lease] { return lease->read(); });
}

bool ready(const std::future<Result<Permit>>& f) {
  return f.wait_for(0s) == std::future_status::ready;
}

TEST(UpdateLease, ReadersArrivingAfterAWaitingInstallerQueueBehindIt) {
  auto lease = UpdateLease::create();
  auto early = lease->read();
  ASSERT_TRUE(early);
  std::promise<void> installed;
  auto installer = std::async(std::launch::async, [&] {
    auto writer = lease->write_until(Clock::time_point::max());
    lease->set_installing(true);
    installed.set_value();
    return writer;
  });
  eventually([&] { return lease->queued() == 1; });
  auto late = read_async(lease);
  eventually([&] { return lease->queued() == 2; });
  EXPECT_FALSE(ready(late)) << "a later reader must not overtake the installer";

  early = fail("released");  // the early reader finishes undisturbed, then the writer goes
  installed.get_future().wait();
  auto writer = installer.get();
  ASSERT_TRUE(writer);
  writer.reset();
  auto refused = late.get();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "正在安装更新，请稍候。");
  EXPECT_EQ(lease->queued(), 0u);
}

TEST(UpdateLease, AFailedInstallationLetsQueuedReadersRunNormally) {
  auto lease = UpdateLease::create();
  auto writer = lease->write_until(Clock::time_point::max());
  ASSERT_TRUE(writer);
  lease->set_installing(true);
  auto queued = read_async(lease);
  eventually([&] { return lease->queued() == 1; });
  lease->set_installing(false);  // cleared before the writer side is given back
  writer.reset();
  EXPECT_TRUE(queued.get());
}

TEST(UpdateLease, AnInstallerThatGivesUpLetsTheReadersBehindItThrough) {
  auto lease = UpdateLease::create();
  auto holder = lease->read();
  ASSERT_TRUE(holder);
  // The early reader keeps its permit throughout, so the installer's deadline is bound to pass;
  // the late reader usually queues behind it first and must then be served when it gives up.
  auto installer = std::async(std::launch::async,
                              [&] { return lease->write_until(Clock::now() + 200ms).has_value(); });
  eventually([&] { return lease->queued() == 1; });
  auto late = read_async(lease);
  EXPECT_FALSE(installer.get());
  EXPECT_TRUE(late.get());
  EXPECT_TRUE(holder) << "the early permit was never disturbed";
  EXPECT_EQ(lease->queued(), 0u);
}

TEST(UpdateLease, PermitsCrossThreadsAndKeepTheLeaseAlive) {
  std::optional<Permit> moved;
  std::weak_ptr<UpdateLease> weak;
  {
    auto lease = UpdateLease::create();
    weak = lease;
    auto permit = lease->read();
    ASSERT_TRUE(permit);
    moved.emplace(std::move(*permit));
  }
  EXPECT_FALSE(weak.expired()) << "a permit keeps the lease alive";
  auto lease = weak.lock();
  std::thread([p = std::move(*moved)]() mutable { Permit gone = std::move(p); }).join();
  moved.reset();
  EXPECT_TRUE(lease->write_until(Clock::now()));  // every permit came back
}

TEST(UpdateLease, NoReaderWorksWhileTheWriterHoldsTheLease) {
  auto lease = UpdateLease::create();
  std::atomic<int> working{0};
  std::atomic<bool> writer_inside{false};
  std::atomic<bool> overlap{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        auto permit = lease->read();
        if (!permit)
          continue;
        working.fetch_add(1);
        if (writer_inside.load())
          overlap = true;
        working.fetch_sub(1);
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    auto writer = lease->write_until(Clock::time_point::max());
    writer_inside = true;
    if (working.load() != 0)
      overlap = true;
    writer_inside = false;
  }
  for (auto& t : readers)
    t.join();
  EXPECT_FALSE(overlap);
}

}  // namespace
}  // namespace pellora::lease
