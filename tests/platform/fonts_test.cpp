/*
 * Checks that the family cache keeps only a usable list, using scripted enumerations, and then
 * that the desktop's real list is sorted and free of duplicates.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

namespace pellora::platform::fonts {
namespace {

TEST(FamilyCache, KeepsTheFirstNonEmptyListAndNeverAFailure) {
  FamilyCache cache;
  int calls = 0;
  std::vector<Result<Families>> answers = {fail("暂时无法读取已安装字体"), Families{},
                                           Families{"Noto Serif", "DejaVu Sans", "Noto Serif"},
                                           Families{"Later Font"}};
  // Each call consumes the next scripted answer, and at() throws if the cache asks more often than
  // there are answers.
  auto enumerate = [&]() -> Result<Families> { return answers.at(calls++); };

  auto failed = cache.get(enumerate);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "暂时无法读取已安装字体");
  auto empty = cache.get(enumerate);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "没有读取到可用字体");
  // The list keeps the order and the duplicates it was given.
  auto first = cache.get(enumerate);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (Families{"Noto Serif", "DejaVu Sans", "Noto Serif"}));
  EXPECT_EQ(cache.get(enumerate).value(), *first);
  // Failure, empty list and first good list make three calls. The fourth get is served from the
  // cache, so "Later Font" is never asked for.
  EXPECT_EQ(calls, 3);
}

// The exception must not escape get; it turns into the same message as a reported failure.
TEST(FamilyCache, AThrowingEnumerationCountsAsUnreadable) {
  FamilyCache cache;
  auto answer = cache.get([]() -> Result<Families> { throw std::runtime_error("gone"); });
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "暂时无法读取已安装字体");
}

TEST(Families, TheDesktopListsItsInstalledFamiliesOnce) {
  auto names = families();
  ASSERT_TRUE(names) << names.error();
  ASSERT_FALSE(names->empty());
  EXPECT_TRUE(std::is_sorted(names->begin(), names->end()));
  // Comparing neighbours finds every duplicate only because the list was just shown to be sorted.
  EXPECT_EQ(std::adjacent_find(names->begin(), names->end()), names->end());
  EXPECT_EQ(std::count(names->begin(), names->end(), ""), 0);
}

}  // namespace
}  // namespace pellora::platform::fonts
