// The context thread's failure is the very line that start-up prints before it exits with 101.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/context_thread.h"

namespace pellora::app {
namespace {

// Leaves the process too little address space for another 8 MiB stack.
void squeeze_address_space() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  rlimit limit{used + (1u << 20), used + (1u << 20)};
  setrlimit(RLIMIT_AS, &limit);
}

TEST(ContextThread, BuildsTheContext) {
  auto context = build_context_on_thread();
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->identifier, "app.pellora.desktop");
}

TEST(ContextThreadDeathTest, WithoutRoomForItsStackTheFailureNamesTheThread) {
  // A fresh process: a stack cached by an earlier thread would let the thread start after all.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        squeeze_address_space();
        auto context = build_context_on_thread();
        std::fprintf(stderr, "[%s]\n", context ? "built" : context.error().c_str());
        std::_Exit(3);
      },
      testing::ExitedWithCode(3), R"(\[unable to create thread with 8MiB stack: [^]]+\])");
}

}  // namespace
}  // namespace pellora::app
