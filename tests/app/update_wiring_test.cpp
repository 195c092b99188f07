/*
 * Checks how feed_settings turns the built-in update configuration and the PELLORA_UPDATE_*
 * variables into one set of feed values. The fixture sets the variables for both tests, so the
 * flag passed as second argument is what decides whether they count.
 */
#include "app/update_wiring.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pellora::app {
namespace {

// An empty endpoint leaves the array empty instead of adding an empty string, which stands for a
// build without a feed.
json::Value built(std::string endpoint, std::string key) {
  json::Array endpoints;
  if (!endpoint.empty())
    endpoints.emplace_back(endpoint);
  return json::Value(json::Object{{"endpoints", json::Value(std::move(endpoints))},
                                  {"endpointPath", "/updates/stable.json"},
                                  {"pubkey", key},
                                  {"requireSignedVersion", true}});
}

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PELLORA_UPDATE_HOST", "127.0.0.1:8443", 1);
    ::setenv("PELLORA_UPDATE_PUBLIC_KEY", "RWTEST", 1);
    ::setenv("PELLORA_UPDATE_CA_FILE", "/tmp/ca.pem", 1);
  }
  void TearDown() override {
    ::unsetenv("PELLORA_UPDATE_HOST");
    ::unsetenv("PELLORA_UPDATE_PUBLIC_KEY");
    ::unsetenv("PELLORA_UPDATE_CA_FILE");
  }
};

TEST_F(Environment, AnOrdinaryRunKeepsTheBuiltFeedAndTheSystemTrust) {
  auto feed =
      feed_settings(built("https://updates.example.org/updates/stable.json", "RWKEY"), false);
  EXPECT_EQ(feed.endpoint, "https://updates.example.org/updates/stable.json");
  // The host is taken from the endpoint's own address, so without an endpoint it is empty too, as
  // checked below.
  EXPECT_EQ(feed.download_host, "updates.example.org");
  EXPECT_EQ(feed.public_key, "RWKEY");
  EXPECT_TRUE(feed.ca_file.empty());
  EXPECT_TRUE(feed.require_signed_version);

  auto off = feed_settings(built("", ""), false);
  EXPECT_TRUE(off.endpoint.empty());
  EXPECT_TRUE(off.download_host.empty());
}

TEST_F(Environment, ATestRunBringsItsOwnFeedKeyAndAuthority) {
  auto feed = feed_settings(built("", ""), true);
  EXPECT_EQ(feed.endpoint, "https://127.0.0.1:8443/updates/stable.json");
  EXPECT_EQ(feed.download_host, "127.0.0.1:8443");
  EXPECT_EQ(feed.public_key, "RWTEST");
  EXPECT_EQ(feed.ca_file, "/tmp/ca.pem");
}

}  // namespace
}  // namespace pellora::app
