/*
 * Checks the two steps between a downloaded feed and an update. read_feed() parses the text and
 * yields an error, nothing, or a release newer than the running version; acceptable() then decides
 * whether that release's address and size may be used for a download. feed() builds the JSON for
 * both.
 */
#include "updates/feed.h"

#include <gtest/gtest.h>

#include <string>

namespace pellora::updates {
namespace {

constexpr const char* kHost = "downloads.example.org";

// `size` is inserted as raw JSON, so a case can pass a decimal or a quoted string, and an empty
// value leaves the key out. Nothing is escaped, so the version and address must not contain quotes
// or backslashes.
std::string feed(std::string version, std::string url, std::string size) {
  return R"({"version":")" + version + R"(","notes":"Fixes","url":")" + url +
         R"(","signature":"sig")" + (size.empty() ? "" : R"(,"size":)" + size) + "}";
}

TEST(Feed, OffersOnlyANewerRelease) {
  auto newer = read_feed(feed("0.2.0", "https://x/releases/p.tar.gz", "5"), "0.1.15");
  ASSERT_TRUE(newer);
  ASSERT_TRUE(*newer);
  EXPECT_EQ((*newer)->version, "0.2.0");
  EXPECT_EQ((*newer)->notes, "Fixes");
  // Versions compare number by number: 0.1.9 is older than 0.1.15, although it sorts later as
  // text. An older or equal version is a success with an empty value, not an error.
  for (auto same : {"0.1.15", "0.1.9", "0.0.99"}) {
    auto answer = read_feed(feed(same, "https://x/releases/p", "5"), "0.1.15");
    ASSERT_TRUE(answer) << same;
    EXPECT_FALSE(*answer) << same;
  }
  EXPECT_TRUE(*read_feed(feed("0.1.100", "https://x/releases/p", "5"), "0.1.15"));
}

TEST(Feed, SortsFailuresByWhatWentWrong) {
  struct Case {
    std::string body;
    ErrorKind kind;
  };
  // Text that is not JSON, JSON of the wrong shape and well-shaped JSON with an unusable version
  // or address each get their own kind.
  for (const auto& c : {Case{"{not json", ErrorKind::http_json}, Case{"[]", ErrorKind::other},
                        Case{R"({"version":"0.2.0"})", ErrorKind::other},
                        Case{feed("0.2", "https://x/releases/p", "5"), ErrorKind::invalid},
                        Case{feed("0.2.0-beta", "https://x/releases/p", "5"), ErrorKind::invalid},
                        Case{feed("0.2.0", "::nonsense", "5"), ErrorKind::invalid}}) {
    auto answer = read_feed(c.body, "0.1.15");
    ASSERT_FALSE(answer) << c.body;
    EXPECT_EQ(answer.error().kind, c.kind) << c.body;
  }
}

TEST(Feed, AcceptsOnlyPackagesOfTheDownloadHostWithinTheSizeLimit) {
  struct Case {
    std::string url;
    std::string size;
    bool accepted;
  };
  const std::string base = std::string("https://") + kHost;
  // The size must be a whole number from 1 to 536870912, which is 512 * 1024 * 1024. The host is
  // compared as a whole and without regard to case, so a longer name that merely begins with it is
  // refused. The path must start with "/releases/", including the final slash.
  for (const auto& c : {
           Case{base + "/releases/p.tar.gz", "1024", true},
           Case{base + "/releases/", "536870912", true},
           Case{"https://DOWNLOADS.example.org/releases/p", "1", true},
           Case{base + "/releases/p", "0", false},
           Case{base + "/releases/p", "536870913", false},
           Case{base + "/releases/p", "1024.0", false},
           Case{base + "/releases/p", "-1", false},
           Case{base + "/releases/p", "\"1024\"", false},
           Case{base + "/releases/p", "", false},
           Case{"http://" + std::string(kHost) + "/releases/p", "5", false},
           Case{"https://other.example.org/releases/p", "5", false},
           Case{base + ".evil.net/releases/p", "5", false},
           Case{base + "/releases", "5", false},
           Case{base + "/other/releases/p", "5", false},
       }) {
    auto release = read_feed(feed("9.0.0", c.url, c.size), "0.1.15");
    // Reading succeeds even for the refused cases; only acceptable() turns them down, so a caller
    // has to ask it before downloading.
    ASSERT_TRUE(release && *release) << c.url;
    EXPECT_EQ(acceptable(**release, kHost), c.accepted) << c.url << " size " << c.size;
  }
}

TEST(Feed, ComparesTheAuthorityWithItsPort) {
  // The release is copied out, because the result it comes from is a temporary that ends with this
  // statement. The port must match too, and an expected host without a port does not match an
  // address that has one.
  auto release = **read_feed(feed("9.0.0", "https://127.0.0.1:8443/releases/p", "5"), "0.1.0");
  EXPECT_TRUE(acceptable(release, "127.0.0.1:8443"));
  EXPECT_FALSE(acceptable(release, "127.0.0.1:9443"));
  EXPECT_FALSE(acceptable(release, "127.0.0.1"));
}

}  // namespace
}  // namespace pellora::updates
