// Checks and downloads against a scripted HTTPS client; the state, the preferences file and
// the signatures are real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "updates/check.h"
#include "updates/download.h"
#include "updates/signer.h"

namespace pellora::updates {
namespace {

// Runs checks and downloads with a feed_.get that plays the server: the endpoint answers
// feed_body_, other addresses answer package_ in pieces, or package_error_ once it is set. offer
// signs package_ as it is at that moment, so changing package_ afterwards gives a download that no
// longer fits its feed. A check has to leave a pending release in updates_ before a download can
// start. Published statuses and requested addresses gather in events_ and requests_.
constexpr const char* kInvalid = "更新信息校验失败，请稍后重试。";

class Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signer_.ok());
    feed_.settings = {.endpoint = "https://updates.example.org/updates/stable.json",
                      .download_host = "updates.example.org",
                      .public_key = signer_.public_key()};
    feed_.running_version = "0.1.15";
    feed_.publish = [this](const Status& s) { events_.push_back(s); };
    feed_.get = [this](const HttpRequest& request,
                       const OnChunk& on_chunk) -> Updater<std::string> {
      requests_.push_back(request.url);
      if (request.url == feed_.settings.endpoint)
        return feed_body_;
      // The detail is the switch: an error with an empty detail would count as none.
      if (!package_error_.detail.empty())
        return std::unexpected(package_error_);
      // on_chunk is told sizes, not bytes. The 100-byte package arrives as 14 pieces of 7 and one
      // of 2, and a false from on_chunk ends the transfer.
      for (std::size_t at = 0; at < package_.size(); at += 7) {
        if (!on_chunk(std::min<std::size_t>(7, package_.size() - at)))
          return updater_fail(ErrorKind::http_transfer, "aborted");
      }
      return package_;
    };
  }

  // The size is free of package_'s real length so that a test can announce a wrong one. The
  // version goes into both the feed and the signed comment, which therefore agree.
  void offer(std::string version, std::uint64_t size, std::string host = "updates.example.org") {
    feed_body_ = json::to_text(
        json::Value(json::Object{{"version", version},
                                 {"notes", "Notes"},
                                 {"url", "https://" + host + "/releases/pellora.tar.gz"},
                                 {"signature", signer_.sign(package_, "version:" + version)},
                                 {"size", size}}));
  }

  testing::Signer signer_;
  pellora::testing::TempDir root_;
  // root_ must stay declared above, as its path is read here.
  Updates updates_{root_.path()};
  Feed feed_;
  std::string feed_body_;
  std::string package_ = std::string(100, 'p');
  UpdaterError package_error_;
  std::vector<Status> events_;
  std::vector<std::string> requests_;
};

TEST_F(Operations, FindsDownloadsAndKeepsAVerifiedRelease) {
  offer("0.2.0", package_.size());
  auto found = update_check(updates_, feed_, "settings");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->phase, Phase::available);
  EXPECT_EQ(found->version, "0.2.0");
  EXPECT_EQ(found->bytes, package_.size());
  // The check also wrote its time to the preferences, which the scheduled checks count from.
  EXPECT_GT(updates_.preferences()->last_check, 0u);

  auto ready = update_download(updates_, feed_, "settings");
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->phase, Phase::ready);
  EXPECT_EQ(ready->downloaded, package_.size());
  EXPECT_EQ(updates_.with_pending([](auto& p) { return *p->bytes; }), package_);
  // With a package waiting, a manual check answers the status without asking the feed.
  auto asked = requests_.size();
  auto events = events_.size();
  EXPECT_EQ(update_check(updates_, feed_, "settings")->phase, Phase::ready);
  EXPECT_EQ(requests_.size(), asked);
  EXPECT_EQ(events_.size(), events);
}

TEST_F(Operations, ACheckReportsEachFailureAndKeepsThePendingRelease) {
  offer("0.2.0", package_.size());
  ASSERT_TRUE(update_check(updates_, feed_, "settings"));
  // Correctly signed, but the address is not on download_host. The failed check leaves the earlier
  // 0.2.0 pending.
  offer("0.3.0", package_.size(), "elsewhere.example.org");
  auto foreign = update_check(updates_, feed_, "settings");
  EXPECT_EQ(foreign->phase, Phase::error);
  EXPECT_EQ(foreign->error, kInvalid);
  EXPECT_EQ(updates_.with_pending([](auto& p) { return p->release.version; }), "0.2.0");

  // The feed now offers the running version itself. That is a successful check with nothing newer,
  // so unlike a failure it clears the pending release.
  offer("0.1.15", package_.size());
  EXPECT_EQ(update_check(updates_, feed_, "settings")->phase, Phase::current);
  EXPECT_FALSE(updates_.with_pending([](auto& p) { return p.has_value(); }));

  feed_.get = [this](const HttpRequest& request, const OnChunk&) -> Updater<std::string> {
    // Still recorded, so that the request count compared below would show a request made through
    // this client too.
    requests_.push_back(request.url);
    return updater_fail(ErrorKind::http_connect, "certificate not trusted");
  };
  EXPECT_EQ(update_check(updates_, feed_, "settings")->error,
            "无法连接更新服务，请检查网络连接后重试。");
  // No host or no key built in: nothing is asked.
  auto asked = requests_.size();
  auto key = feed_.settings.public_key;
  feed_.settings.public_key.clear();
  EXPECT_EQ(update_check(updates_, feed_, "settings")->error, "无法配置更新服务");
  // The key is put back first, so the next refusal can only come from the empty endpoint.
  feed_.settings.public_key = key;
  feed_.settings.endpoint.clear();
  EXPECT_EQ(update_check(updates_, feed_, "settings")->error, "无法配置更新服务");
  EXPECT_EQ(requests_.size(), asked);
  // The wrong window gets an error in place of a status, whereas a failed check gives a status in
  // the error phase.
  EXPECT_EQ(update_check(updates_, feed_, "main").error(), "请在关于与更新中操作");
}

TEST_F(Operations, ScheduledChecksRunOncePerDay) {
  struct Case {
    bool automatic;
    std::uint64_t last;
    std::uint64_t now;
    Decision decision;
  };
  // One unit short of the interval skips and the exact interval runs. A last check later than now,
  // as after a clock set back, counts as due. With the switch off the check is skipped even when
  // none was ever recorded.
  for (const auto& c :
       {Case{true, 1000, 1000 + kCheckInterval - 1, Decision::skip},
        Case{true, 1000, 1000 + kCheckInterval, Decision::run},
        Case{true, 5000, 4000, Decision::run}, Case{false, 0, 1'000'000, Decision::skip}}) {
    ASSERT_TRUE(updates_.persist(c.last, c.automatic));
    EXPECT_EQ(*begin_check(updates_, true, c.now), c.decision) << c.last << " " << c.now;
    // begin_check stores the time itself, before the feed is asked; a skipped check leaves the old
    // time alone.
    EXPECT_EQ(updates_.preferences()->last_check, c.decision == Decision::run ? c.now : c.last);
  }
  // A manual check always runs and keeps the switch.
  EXPECT_EQ(*begin_check(updates_, false, 7), Decision::run);
  // The last case left the switch off, and the manual check changes the time alone, even to an
  // earlier one.
  EXPECT_EQ(*updates_.preferences(), (Preferences{false, 7}));
}

TEST_F(Operations, ADownloadRefusesAWrongSizeOrSignature) {
  EXPECT_EQ(update_download(updates_, feed_, "settings").error(), "请先检查更新");
  EXPECT_TRUE(events_.empty());
  struct Case {
    const char* why;
    std::uint64_t announced;
    std::string body;
    std::string text;
  };
  const std::string good = package_;
  auto flipped = good;
  flipped[50] ^= 1;
  // For the first two the signature fits the 100 bytes, so only the announced 99 or 101 can refuse
  // them. The flipped byte keeps the size, so only the signature can.
  for (const auto& c : {Case{"one byte more", good.size() - 1, good, kInvalid},
                        Case{"one byte less", good.size() + 1, good, kInvalid},
                        Case{"flipped byte", good.size(), flipped, kInvalid}}) {
    // offer signs package_, so the good bytes must be back before it and the bad ones may come
    // only after the check.
    package_ = good;
    offer("0.2.0", c.announced);
    ASSERT_EQ(update_check(updates_, feed_, "settings")->phase, Phase::available) << c.why;
    package_ = c.body;
    auto answer = update_download(updates_, feed_, "settings");
    EXPECT_EQ(answer->phase, Phase::available) << c.why;
    EXPECT_EQ(answer->error, c.text) << c.why;
    // A failed download resets the progress and keeps no bytes, but the release stays available
    // for another try.
    EXPECT_EQ(answer->downloaded, 0u);
    EXPECT_FALSE(updates_.with_pending([](auto& p) { return p->bytes.has_value(); }));
  }
  // No new check is needed, as the release is still pending after the three failures. A server
  // error has its own text, apart from kInvalid.
  package_error_ = {ErrorKind::http_other, "HTTP status 404"};
  EXPECT_EQ(update_download(updates_, feed_, "settings")->error,
            "更新服务暂时不可用，请稍后重试。");
}

TEST_F(Operations, OneOperationAtATime) {
  // The name matters: an unnamed result would be destroyed at the end of the line and free the
  // operation before the calls below.
  auto held = updates_.try_operation();
  EXPECT_EQ(update_check(updates_, feed_, "settings").error(), "更新操作正在进行，请稍候。");
  EXPECT_EQ(update_download(updates_, feed_, "settings").error(), "更新操作正在进行，请稍候。");
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace pellora::updates
