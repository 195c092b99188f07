#include "updates/check.h"

#include <chrono>

#include "updates/http.h"
#include "updates/minisign.h"

namespace pellora::updates {
namespace {

constexpr const char* kBusy = "更新操作正在进行，请稍候。";
constexpr const char* kUnconfigured = "无法配置更新服务";
constexpr const char* kInvalid = "更新信息校验失败，请稍后重试。";
constexpr auto kFirstDelay = std::chrono::seconds(12);
constexpr auto kPause = std::chrono::seconds(3600);

std::uint64_t now_seconds() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

bool configured(const FeedSettings& settings) {
  return !settings.endpoint.empty() && !settings.download_host.empty() &&
         minisign::parse_public_key(settings.public_key).has_value();
}

Updater<std::string> fetch_feed(const Updates& updates, const Feed& feed) {
  return feed.fetch({.url = feed.settings.endpoint,
                     .accept = "application/json",
                     .ca_file = feed.settings.ca_file,
                     .limit_seconds = kCheckLimitSeconds,
                     .read_timeout_seconds = kReadTimeoutSeconds,
                     .max_body = kMaxFeedBytes,
                     .stop = &updates.transfers_stopped()},
                    {});
}

}  // namespace

Result<Decision> begin_check(Updates& updates, bool scheduled, std::uint64_t now) {
  auto preferences = updates.preferences();
  if (!preferences)
    return scheduled ? Decision::skip : Decision::run;
  if (scheduled) {
    if (!preferences->automatic)
      return Decision::skip;
    std::uint64_t last = preferences->last_check;
    if (now >= last && now - last < kCheckInterval)
      return Decision::skip;
  }
  PL_TRY(updates.persist(now, preferences->automatic));
  return Decision::run;
}

Result<Status> check(Updates& updates, const Feed& feed, bool scheduled) {
  auto operation = updates.try_operation();
  if (!operation)
    return fail(kBusy);
  bool skip = updates.with_pending([&](std::optional<PendingUpdate>& pending) {
    return pending && (pending->bytes || scheduled);
  });
  if (!skip) {
    auto decision = begin_check(updates, scheduled, now_seconds());
    if (!decision)
      return fail(decision.error());
    skip = *decision == Decision::skip;
  }
  if (skip)
    return updates.status();

  Status last = updates.publish(change::Checking{}, feed.publish);
  std::string failure;
  if (!configured(feed.settings)) {
    failure = kUnconfigured;
  } else if (auto body = fetch_feed(updates, feed); !body) {
    failure = reported(body.error());
  } else if (auto found = read_feed(*body, feed.running_version); !found) {
    failure = reported(found.error());
  } else if (!*found) {
    updates.with_pending([](std::optional<PendingUpdate>& pending) { pending.reset(); });
    last = updates.publish(change::Current{}, feed.publish);
  } else if (!acceptable(**found, feed.settings.download_host)) {
    failure = kInvalid;
  } else {
    Release release = std::move(**found);
    release.limit_seconds = kDownloadLimitSeconds;
    last = updates.publish(
        change::Available{release.version, release.notes, announced_size(release)}, feed.publish);
    updates.with_pending([&](std::optional<PendingUpdate>& pending) {
      pending = PendingUpdate{std::move(release), std::nullopt};
    });
  }
  if (!failure.empty())
    last = updates.publish(change::Error{failure}, feed.publish);
  return last;
}

Result<Status> update_check(Updates& updates, const Feed& feed, std::string_view label) {
  if (label != "settings")
    return fail("请在关于与更新中操作");
  return check(updates, feed, false);
}

Scheduler::Scheduler(Updates& updates, Feed feed)
    : updates_(updates), feed_(std::move(feed)), thread_([this] { loop(); }) {}

Scheduler::~Scheduler() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Scheduler::loop() {
  std::unique_lock lock(mutex_);
  auto pause = std::chrono::duration_cast<std::chrono::seconds>(kFirstDelay);
  while (!wake_.wait_for(lock, pause, [this] { return stopping_; })) {
    lock.unlock();
    (void)check(updates_, feed_, true);
    lock.lock();
    pause = kPause;
  }
}

}  // namespace pellora::updates
