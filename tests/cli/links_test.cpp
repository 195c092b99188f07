// The companion starts in a few milliseconds because it loads almost nothing: no toolkit, no
// web view, no ICU and no SQLite may reach it, directly or through another library.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string loaded_libraries(const std::string& program) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("ldd " + program).c_str(), "r"), ::pclose);
  if (!pipe)
    return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    out.append(buffer, n);
  return out;
}

TEST(Links, TheCompanionLoadsNoToolkitIcuOrSqlite) {
  const std::string libraries = loaded_libraries(PELLORA_CLI_PATH);
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* banned : {"libgtk", "libgdk", "libwebkit", "libjavascriptcore", "libX11",
                             "libxcb", "libicu", "libsqlite", "libglib", "libcairo"}) {
    EXPECT_EQ(libraries.find(banned), std::string::npos) << banned << " in\n" << libraries;
  }
}

}  // namespace
