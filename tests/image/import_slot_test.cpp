/*
 * Checks that a slot hands out one permit at a time, that destroying the permit returns it even
 * during an exception, and that a blocked thread ends with the permit or, after closing, with
 * nothing.
 */
#include "image/import_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace pellora::image {
namespace {

TEST(ImportSlot, OneHolderAtATimeAndBackOnDestruction) {
  ImportSlot slot;
  {
    auto first = slot.try_take();
    ASSERT_TRUE(first);
    EXPECT_FALSE(slot.try_take());
    auto moved = std::move(*first);
    first.reset();  // a moved-from permit gives nothing back
    EXPECT_FALSE(slot.try_take());
  }
  EXPECT_TRUE(slot.try_take());
  try {
    auto held = slot.try_take();
    throw std::runtime_error("abandoned");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(slot.try_take());
}

TEST(ImportSlot, WaiterGetsThePermitWhenItIsGivenBack) {
  ImportSlot slot;
  auto held = slot.try_take();
  std::atomic<bool> got = false;
  // The thread may start before or after the release; both orders must end with the permit.
  std::thread waiter([&] { got = slot.take().has_value(); });
  held.reset();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST(ImportSlot, CloseReleasesWaiters) {
  ImportSlot slot;
  auto held = slot.try_take();
  // The -1 stands for no answer, so 0 proves that take returned empty-handed.
  std::atomic<int> answer = -1;
  std::thread waiter([&] { answer = slot.take().has_value() ? 1 : 0; });
  slot.close();
  waiter.join();
  EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace pellora::image
