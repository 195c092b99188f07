// The real HTTPS client against hostile loopback servers: one that trickles its body a byte a
// second, and one whose body never ends. Neither may hold up the quit or fill the memory.
#include "updates/http.h"

#include <gtest/gtest.h>

#include <future>

#include "updates/check.h"
#include "updates/download.h"
#include "updates/signer.h"
#include "updates/tls_server.h"

namespace pellora::updates {
namespace {

using namespace std::chrono_literals;
using testing::TlsServer;

const std::string kTrickleHead = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";

// Announces a large body, then sends one byte a second.
void trickle(const std::string&, TlsServer::Reply& reply) {
  if (!reply.write(kTrickleHead))
    return;
  while (reply.write("x") && reply.pace(1000ms)) {
  }
}

// A chunked body that goes on for as long as the client reads it.
void endless(const std::string&, TlsServer::Reply& reply) {
  if (!reply.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
    return;
  const std::string chunk = "10000\r\n" + std::string(0x10000, '{') + "\r\n";
  while (reply.write(chunk)) {
  }
}

HttpRequest request_to(const TlsServer& server, const std::atomic<bool>* stop) {
  return {.url = server.url("/updates/stable.json"),
          .ca_file = server.ca_file(),
          .limit_seconds = 600,
          .read_timeout_seconds = 600,
          .stop = stop};
}

// Waits, with a deadline, until the server has sent at least `bytes`.
bool sent_at_least(const TlsServer& server, std::size_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (server.sent() < bytes) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(HttpGet, AStopEndsATransferThatTricklesOrNeverEnds) {
  for (auto* handler : {&trickle, &endless}) {
    TlsServer server(handler);
    std::atomic<bool> stop{false};
    auto got =
        std::async(std::launch::async, [&] { return http_get(request_to(server, &stop), {}); });
    ASSERT_TRUE(sent_at_least(server, kTrickleHead.size() + 1));
    stop = true;
    // The transfer's own limits are ten minutes away: only the stop can end it this soon.
    ASSERT_EQ(got.wait_for(5s), std::future_status::ready);
    auto body = got.get();
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().kind, ErrorKind::http_transfer);
  }
}

TEST(HttpGet, ABodyPastItsCapIsRefusedBeforeMoreIsKept) {
  TlsServer server(&endless);
  auto request = request_to(server, nullptr);
  request.max_body = 1 << 20;
  std::size_t seen = 0;
  auto body = http_get(request, [&](std::size_t n) {
    seen += n;
    return true;
  });
  ASSERT_FALSE(body);
  EXPECT_EQ(body.error().kind, ErrorKind::invalid);
  EXPECT_LT(seen, std::size_t{2} << 20);
}

// The check and the download through the real client: the feed is capped, and the quit ends
// a download under way.
class HostileFeed : public ::testing::Test {
 protected:
  Feed feed_for(const TlsServer& server) {
    Feed feed;
    feed.settings = {.endpoint = server.url("/updates/stable.json"),
                     .download_host = server.host(),
                     .public_key = signer_.public_key(),
                     .ca_file = server.ca_file()};
    feed.running_version = "0.1.0";
    feed.publish = [](const Status&) {};
    return feed;
  }
  testing::Signer signer_;
  pellora::testing::TempDir root_;
  Updates updates_{root_.path()};
};

TEST_F(HostileFeed, AnEndlessFeedIsRefusedAtItsCap) {
  ASSERT_TRUE(signer_.ok());
  TlsServer server(&endless);
  auto checked = update_check(updates_, feed_for(server), "settings");
  ASSERT_TRUE(checked) << checked.error();
  EXPECT_EQ(checked->phase, Phase::error);
  EXPECT_EQ(checked->error, "更新信息校验失败，请稍后重试。");
}

TEST_F(HostileFeed, TheQuitEndsADownloadThatTrickles) {
  ASSERT_TRUE(signer_.ok());
  std::string feed_body;
  TlsServer server([&](const std::string& path, TlsServer::Reply& reply) {
    if (path != "/updates/stable.json")
      return trickle(path, reply);
    reply.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(feed_body.size()) +
                "\r\n\r\n" + feed_body);
  });
  feed_body = json::to_text(
      json::Value(json::Object{{"version", "9.0.0"},
                               {"notes", ""},
                               {"url", server.url("/releases/pellora.tar.gz")},
                               {"signature", signer_.sign("package", "version:9.0.0")},
                               {"size", std::uint64_t{1000000}}}));
  const Feed feed = feed_for(server);
  auto checked = update_check(updates_, feed, "settings");
  ASSERT_TRUE(checked) << checked.error();
  ASSERT_EQ(checked->phase, Phase::available) << checked->error;
  const std::size_t before = server.sent();
  auto downloaded =
      std::async(std::launch::async, [&] { return update_download(updates_, feed, "settings"); });
  ASSERT_TRUE(sent_at_least(server, before + kTrickleHead.size() + 1));
  updates_.stop_transfers();
  ASSERT_EQ(downloaded.wait_for(5s), std::future_status::ready);
  auto status = downloaded.get();
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->phase, Phase::available);
  EXPECT_FALSE(status->error.empty());
}

}  // namespace
}  // namespace pellora::updates
