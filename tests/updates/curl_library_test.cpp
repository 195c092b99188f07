// libcurl is opened only when an update first needs it; a system without a usable one costs an
// update failure with the user's sentence, never a crash or a half-filled table.
#include "updates/curl_library.h"

#include <gtest/gtest.h>

namespace pellora::updates {
namespace {

TEST(CurlLibrary, TheSystemLibraryResolvesEveryFunction) {
  auto opened = open_curl("libcurl.so.4");
  ASSERT_TRUE(opened) << opened.error().detail;
  const auto& loaded = curl();
  ASSERT_TRUE(loaded) << loaded.error().detail;
  EXPECT_EQ(*loaded, *curl());  // opened once
  char* escaped = nullptr;
  auto* url = (*loaded)->url();
  ASSERT_NE(url, nullptr);
  ASSERT_EQ((*loaded)->url_set(url, CURLUPART_URL, "https://Example.ORG/a b", CURLU_URLENCODE),
            CURLUE_OK);
  ASSERT_EQ((*loaded)->url_get(url, CURLUPART_PATH, &escaped, 0), CURLUE_OK);
  EXPECT_STREQ(escaped, "/a%20b");
  (*loaded)->free(escaped);
  (*loaded)->url_cleanup(url);
}

TEST(CurlLibrary, AMissingOrForeignLibraryIsAnUpdateFailure) {
  struct Case {
    const char* library;
    const char* named;  // what the detail must name
  };
  for (const Case& c : {Case{"libpellora-absent.so.9", "libpellora-absent.so.9"},
                        Case{"libc.so.6", "curl_global_init"}}) {
    auto opened = open_curl(c.library);
    ASSERT_FALSE(opened) << c.library;
    EXPECT_EQ(opened.error().kind, ErrorKind::http_other);
    EXPECT_NE(opened.error().detail.find(c.named), std::string::npos) << opened.error().detail;
    EXPECT_EQ(update_error(opened.error()), "更新服务暂时不可用，请稍后重试。");
  }
}

}  // namespace
}  // namespace pellora::updates
