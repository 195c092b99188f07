/*
 * Compares the asset table embedded in the program with the files of the page build and checks how
 * requests and the page policy use it. Each entry must decode to the bytes on disk, and each
 * script must have its digest among the script hashes. Serving is tested on the same table, while
 * the failure and policy joining cases use small tables written in place.
 */
#include "shell/assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/sha256.h"
#include "shell/embedded.h"

namespace pellora::shell {
namespace {

Assets table() {
  return Assets({embedded::kAssets, embedded::kAssetCount},
                {embedded::kScriptHashes, embedded::kScriptHashCount});
}

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then differs from any asset with content.
std::string build_file(const std::string& path) {
  std::ifstream in(std::string(PELLORA_TEST_PAGE) + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string base64(const Digest& d) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < d.size(); i += 3) {
    // Packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. A 32-byte digest
    // makes ten full groups and one of two bytes, so the text has 44 characters and ends in one
    // equals sign.
    unsigned n =
        d[i] << 16 | (i + 1 < d.size() ? d[i + 1] << 8 : 0) | (i + 2 < d.size() ? d[i + 2] : 0);
    out += abc[n >> 18 & 63];
    out += abc[n >> 12 & 63];
    out += i + 1 < d.size() ? abc[n >> 6 & 63] : '=';
    out += i + 2 < d.size() ? abc[n & 63] : '=';
  }
  return out;
}

TEST(Assets, EveryEntryDecodesToTheBuildOutputAndScriptsAreHashed) {
  Assets assets = table();
  ASSERT_GE(assets.entries().size(), 4u);
  std::size_t scripts = 0;
  for (const Asset& a : assets.entries()) {
    auto bytes = assets.lookup(a.path);
    ASSERT_TRUE(bytes) << a.path;
    EXPECT_EQ(*bytes, build_file(std::string(a.path))) << a.path;
    if (a.path.ends_with(".js")) {
      ++scripts;
      // The quotes belong to the source expression as a content security policy writes it.
      std::string source = "'sha256-" + base64(sha256(*bytes)) + "'";
      auto hashes = assets.script_hashes();
      EXPECT_NE(std::find(hashes.begin(), hashes.end(), source), hashes.end()) << a.path;
    }
  }
  // Each script's hash was found above, so an equal count leaves no room for a hash without a
  // script.
  EXPECT_EQ(assets.script_hashes().size(), scripts);
  EXPECT_TRUE(std::is_sorted(assets.script_hashes().begin(), assets.script_hashes().end()));
  EXPECT_EQ(assets.type("/assets/dot.png"), "image/png");
  EXPECT_EQ(assets.type("/assets/probe.js"), "text/javascript");
  EXPECT_EQ(assets.type("/assets/probe.css"), "text/css");
  EXPECT_EQ(assets.type("/index.html"), "text/html");
  EXPECT_FALSE(assets.lookup("/missing.js"));
  EXPECT_FALSE(assets.lookup("index.html")) << "keys carry their leading slash";
}

TEST(Assets, ServingFallsBackToTheEntryPage) {
  Assets assets = table();
  struct Case {
    const char* request;
    const char* path;
  };
  // A trailing slash and a missing .html are tolerated. A path that matches nothing gets the entry
  // page, even when it looks like a script.
  for (auto [request, path] :
       {Case{"/", "/index.html"}, Case{"", "/index.html"}, Case{"/index.html", "/index.html"},
        Case{"/index", "/index.html"}, Case{"/assets/probe.css/", "/assets/probe.css"},
        Case{"/assets/nothing.js", "/index.html"}}) {
    auto served = assets.serve(request);
    ASSERT_TRUE(served) << request;
    EXPECT_EQ(served->path, path) << request;
  }
}

TEST(Assets, AStoredEntryThatDoesNotDecodeIsMissing) {
  const Asset broken[] = {{"/index.html", "text/html", "not brotli at all", 10}};
  Assets assets(broken, {});
  EXPECT_FALSE(assets.lookup("/index.html"));
  // The fallback needs the same entry, so a broken entry page leaves nothing to serve.
  EXPECT_FALSE(assets.serve("/"));
}

TEST(Policy, PageHashesJoinScriptSrcOnly) {
  // The hashes go at the end of script-src, separated by spaces, and the directives around it stay
  // as they were.
  const std::string_view hashes[] = {"'sha256-a='", "'sha256-b='"};
  EXPECT_EQ(page_policy("default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'",
                        hashes),
            "default-src 'self'; script-src 'self' 'sha256-a=' 'sha256-b='; style-src 'self' "
            "'unsafe-inline'");
  std::string policy(embedded::kPolicy);
  EXPECT_EQ(policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src "
            "'self' data: blob:; connect-src 'self' blob: ipc:; object-src 'none'; base-uri "
            "'none'; frame-src 'none'; form-action 'none'");
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

}  // namespace
}  // namespace pellora::shell
