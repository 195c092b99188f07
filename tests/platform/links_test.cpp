/*
 * Checks which addresses may be opened as web links, which ones the embedded page may navigate to,
 * and how a serialised URL is cut into parts. The functions are called directly on literal
 * strings, so nothing is opened or fetched.
 */
#include "platform/links.h"

#include <gtest/gtest.h>

namespace pellora::platform::links {
namespace {

// Folds both outcomes into one string, so a mismatch prints what came back instead of just
// failing.
std::string accepted(std::string_view text) {
  auto url = web_link(text);
  return url ? url->href : "refused";
}

// In the first case the scheme and host become lower case, port 443 goes as the https default, and
// /a/../b shrinks to /b, while query and fragment stay. Non-ASCII hosts turn into punycode and
// paths into percent-encoded UTF-8.
TEST(WebLink, AcceptsCheckedHttpAddressesInTheirNormalisedForm) {
  struct Case {
    std::string text;
    std::string href;
  } cases[] = {
      {"HTTPS://Example.COM:443/a/../b?q#f", "https://example.com/b?q#f"},
      {"http://example.com", "http://example.com/"},
      {"https://例子.测试/路径", "https://xn--fsqu00a.xn--0zwm56d/%E8%B7%AF%E5%BE%84"},
      {"https://[::1]:8080/x", "https://[::1]:8080/x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(accepted(c.text), c.href) << c.text;
}

// Several of these would be repaired by a lenient URL parser, which trims spaces, drops tabs and
// newlines and reads http:/example.com as if it had two slashes. Here they are refused, so the
// text must already be well formed. Others fail on a scheme outside http and https, on
// credentials, even with an empty user name, or on a port above 65535.
TEST(WebLink, RefusesEverythingElseWithOneSentence) {
  for (std::string text : {"",
                           " https://example.com",
                           "https://example.com ",
                           "https://exa\tmple.com",
                           "https://example.com/\n",
                           "https://example.com/\u00a0",
                           "https://example.com/\u2028",
                           "https://example.com/\\x",
                           "http:/example.com",
                           "http:example.com",
                           "http://",
                           "http:///",
                           "mailto:a@example.com",
                           "file:///etc/passwd",
                           "javascript:alert(1)",
                           "ftp://example.com/",
                           "https://user@example.com/",
                           "https://user:pw@example.com/",
                           "https://:pw@example.com/",
                           "https://example.com:99999/",
                           "https://a%2Fb.com/",
                           "https://ex\xff.com/"}) {
    auto url = web_link(text);
    ASSERT_FALSE(url) << text;
    EXPECT_EQ(url.error(), "仅支持有效的 http / https 网页链接");
  }
}

TEST(WebLink, LengthLimitIsInBytesBeforeParsing) {
  std::string base = "https://example.com/";
  // Pads the path so that the whole address is exactly kMaxWebLinkBytes long; one more byte tips
  // it over.
  std::string fits = base + std::string(kMaxWebLinkBytes - base.size(), 'a');
  EXPECT_TRUE(web_link(fits));
  EXPECT_FALSE(web_link(fits + "a"));
}

TEST(LocalNavigation, OnlyTheFrontEndsOwnPages) {
  for (const char* ok : {"app://localhost/", "app://localhost/index.html?window=main&poc=09",
                         "app://localhost/index.html#x"}) {
    EXPECT_TRUE(local_navigation(ok, false)) << ok;
  }
  // The match is exact: a capitalised host, an added port, a user name or a missing final slash is
  // enough to be refused.
  for (const char* no : {"app://localhost/other.html", "app://localhost:1/", "app://LOCALHOST/",
                         "app://user@localhost/", "app://localhost", "https://example.com/",
                         "http://127.0.0.1:1420/", "file:///index.html", "app://other/",
                         "ipc://localhost/", "not a url"}) {
    EXPECT_FALSE(local_navigation(no, false)) << no;
  }
  EXPECT_TRUE(local_navigation("http://127.0.0.1:1420/index.html?window=main", true));
  EXPECT_FALSE(local_navigation("http://127.0.0.1:1421/", true));
  EXPECT_FALSE(local_navigation("app://localhost/", true));
}

// Parts come back as written: %40 is not decoded, the IPv6 host keeps its brackets, and the path
// stops before the query.
TEST(Split, ReadsTheSerialisedParts) {
  auto url = split("https://a%40b:p@[::1]:8/x/y?q#f");
  EXPECT_EQ(url.scheme, "https");
  EXPECT_EQ(url.username, "a%40b");
  EXPECT_EQ(url.password, "p");
  EXPECT_EQ(url.host, "[::1]");
  EXPECT_EQ(url.port, "8");
  EXPECT_EQ(url.path, "/x/y");
  auto opaque = split("mailto:a@b.c");
  // Without an authority the host is absent, not an empty string.
  EXPECT_EQ(opaque.host, std::nullopt);
  EXPECT_EQ(opaque.path, "a@b.c");
}

}  // namespace
}  // namespace pellora::platform::links
