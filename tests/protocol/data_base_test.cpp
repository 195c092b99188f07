/*
 * Checks the pure functions that derive the data directory from HOME, a profile and a run id, and
 * the conversion of time to milliseconds. One test sets the run id variable in the real
 * environment and removes it again at the end.
 */
#include "protocol/data_base.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "protocol/runtime.h"

namespace pellora::protocol {
namespace {

TEST(DataBase, NeedsAnAbsoluteHome) {
  EXPECT_EQ(data_base_from("/home/ada").value(), "/home/ada/Library/Application Support");
  // The null pointer stands for an unset HOME and needs the cast so that the list has one element
  // type. "~/x" is refused because the tilde is not expanded.
  for (const char* home : {static_cast<const char*>(nullptr), "", "home/ada", "~/x"}) {
    auto base = data_base_from(home);
    ASSERT_FALSE(base);
    EXPECT_EQ(base.error(), "An absolute HOME is required");
  }
}

TEST(Now, TruncatesToMillisecondsAndClampsBeforeTheEpoch) {
  // 1 s and 999,999,900 ns are 1999.9999 ms, cut to 1999 and not rounded to 2000. A time before
  // the epoch becomes 0, as the unsigned result cannot hold it.
  EXPECT_EQ(epoch_ms(1, 999'999'900), 1999u);
  EXPECT_EQ(epoch_ms(-1, 0), 0u);
  // The bound also checks the unit, since a count of seconds would be about a thousand times
  // smaller.
  EXPECT_GT(now(), 1'600'000'000'000u);
}

TEST(DataRoot, JoinsProfileAndChecksTheRunId) {
  using runtime::Profile;
  std::filesystem::path base = "/h/Library/Application Support";
  EXPECT_EQ(runtime::data_root(base, Profile::production, "ignored").value(),
            base / "Pellora" / "production");
  EXPECT_EQ(runtime::data_root(base, Profile::development, std::nullopt).value(),
            base / "Pellora" / "development");
  EXPECT_EQ(runtime::data_root(base, Profile::automation, "run-7A").value(),
            base / "Pellora" / "automation" / "run-7A");
  EXPECT_EQ(runtime::data_root(base, Profile::automation, std::string(64, 'a')).value(),
            base / "Pellora" / "automation" / std::string(64, 'a'));
  EXPECT_EQ(runtime::data_root(base, Profile::automation, std::nullopt).error(),
            "Automation requires PELLORA_TEST_RUN_ID");
  // The run id becomes a directory name, so "a/b" or ".." would lead to another place than one
  // folder below "automation".
  for (std::string bad : {std::string(65, 'a'), std::string(), std::string("a/b"),
                          std::string("a_b"), std::string("..")}) {
    EXPECT_EQ(runtime::data_root(base, Profile::automation, bad).error(),
              "Test run id must contain 1-64 ASCII letters, digits or hyphens")
        << bad;
  }
}

TEST(DataRoot, RunIdFromTheEnvironmentMustBeUnicode) {
  ::setenv("PELLORA_TEST_RUN_ID", "run-1", 1);
  EXPECT_EQ(runtime::test_run_id(), "run-1");
  ::setenv("PELLORA_TEST_RUN_ID", "bad\xff", 1);
  // Text that is not valid UTF-8 gives the same result as an unset variable.
  EXPECT_EQ(runtime::test_run_id(), std::nullopt);
  ::unsetenv("PELLORA_TEST_RUN_ID");
  EXPECT_EQ(runtime::test_run_id(), std::nullopt);
}

}  // namespace
}  // namespace pellora::protocol
