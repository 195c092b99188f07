#include "native/drop_ticket.h"

#include <gtest/gtest.h>

namespace pellora::native {
namespace {

TEST(PendingDrop, ATicketWorksOnceWithinItsLifeAndUntilTheNextDrop) {
  PendingDrop drop;
  const std::string first = drop.replace(R"(["/a"])", 1'000);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first.find_first_of("abcdef"), std::string::npos);  // upper-case hexadecimal
  EXPECT_FALSE(drop.take("other", 1'000));
  EXPECT_EQ(drop.take(first, 1'000 + kDropLifeMicros), R"(["/a"])");
  EXPECT_FALSE(drop.take(first, 1'001));

  const std::string late = drop.replace(R"(["/b"])", 0);
  EXPECT_FALSE(drop.take(late, kDropLifeMicros + 1));
  const std::string replaced = drop.replace(R"(["/c"])", 0);
  EXPECT_FALSE(drop.take(late, 0));
  EXPECT_EQ(drop.take(replaced, 0), R"(["/c"])");

  // A drop that was not a list of local files gives a ticket that redeems nothing.
  const std::string empty = drop.replace(std::nullopt, 0);
  EXPECT_FALSE(drop.take(empty, 0));
}

TEST(DroppedPaths, OnlyCompleteListsOfLocalFiles) {
  EXPECT_EQ(dropped_paths({"file:///tmp/a%20b.txt", "file:///x/%E4%B8%AD.png"}),
            R"(["/tmp/a b.txt","/x/中.png"])");
  EXPECT_FALSE(dropped_paths({}));
  EXPECT_FALSE(dropped_paths({"file:///tmp/a", "https://example.com/"}));
  EXPECT_FALSE(dropped_paths({"file://server/share/a"}));
  EXPECT_TRUE(dropped_paths(std::vector<std::string>(64, "file:///a")));
  EXPECT_FALSE(dropped_paths(std::vector<std::string>(65, "file:///a")));
}

}  // namespace
}  // namespace pellora::native
