// Pages given back must be pages the file holds: read-only data comes back intact on the next
// read, and memory the process wrote (heap, writable data) is never touched.
#include "base/file_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

namespace pellora {
namespace {

constexpr std::size_t kBytes = 1 << 17;

constexpr auto kReadOnly = [] {
  std::array<std::uint8_t, kBytes> bytes{};
  for (std::size_t i = 0; i < kBytes; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}();

std::array<std::uint8_t, kBytes> writable_data;

// Resident pages of [begin, end) in this process, from its page map.
std::size_t resident(const void* begin, const void* end) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::FILE* map = std::fopen("/proc/self/pagemap", "rb");
  if (!map)
    return SIZE_MAX;
  std::size_t count = 0;
  for (auto at = reinterpret_cast<std::uintptr_t>(begin) / page;
       at < reinterpret_cast<std::uintptr_t>(end) / page; ++at) {
    std::uint64_t entry = 0;
    if (std::fseek(map, static_cast<long>(at * 8), SEEK_SET) != 0 ||
        std::fread(&entry, 8, 1, map) != 1)
      break;
    count += (entry >> 63) & 1;
  }
  std::fclose(map);
  return count;
}

std::uint64_t sum(const std::uint8_t* bytes) {
  return std::accumulate(bytes, bytes + kBytes, std::uint64_t{0});
}

TEST(FilePages, ReadOnlyDataIsGivenBackAndReadAgainIntact) {
  const std::uint64_t expected = sum(kReadOnly.data());  // touches every page
  auto pages = FilePages::within(kReadOnly.data(), kReadOnly.data() + kBytes);
  ASSERT_FALSE(pages.empty());
  ASSERT_GT(resident(kReadOnly.data(), kReadOnly.data() + kBytes), 16u);
  pages.release();
  // Only the partial pages at the two ends may stay.
  EXPECT_LE(resident(kReadOnly.data(), kReadOnly.data() + kBytes), 2u);
  EXPECT_EQ(sum(kReadOnly.data()), expected);
}

TEST(FilePages, WrittenMemoryGivesNoPages) {
  std::vector<std::uint8_t> heap(kBytes, 5);
  writable_data.fill(9);
  for (auto* bytes : {heap.data(), writable_data.data()}) {
    auto pages = FilePages::within(bytes, bytes + kBytes);
    EXPECT_TRUE(pages.empty());
    pages.release();
  }
  EXPECT_EQ(sum(heap.data()), 5u * kBytes);
  EXPECT_EQ(sum(writable_data.data()), 9u * kBytes);
  EXPECT_TRUE(FilePages::within(kReadOnly.data() + 8, kReadOnly.data() + 8).empty());
}

}  // namespace
}  // namespace pellora
