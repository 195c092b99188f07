#include "updates/download.h"

#include <chrono>

#include "updates/minisign.h"

namespace pellora::updates {
namespace {

constexpr const char* kInvalid = "更新信息校验失败，请稍后重试。";
constexpr auto kProgressEvery = std::chrono::milliseconds(120);

}  // namespace

Updater<void> verify_package(const FeedSettings& settings, const Release& release,
                             std::string_view bytes) {
  auto key = minisign::parse_public_key(settings.public_key);
  if (!key)
    return std::unexpected(key.error());
  return minisign::verify(bytes, release.signature, *key, release.version,
                          settings.require_signed_version);
}

Result<Status> update_download(Updates& updates, const Feed& feed, std::string_view label) {
  if (label != "settings")
    return fail("请在关于与更新中操作");
  auto operation = updates.try_operation();
  if (!operation)
    return fail("更新操作正在进行，请稍候。");
  auto release = updates.with_pending([](std::optional<PendingUpdate>& pending) {
    return pending ? std::optional<Release>(pending->release) : std::nullopt;
  });
  if (!release)
    return fail("请先检查更新");
  const std::uint64_t expected = updates.status().bytes;
  updates.publish(change::Downloading{}, feed.publish);

  std::uint64_t total = 0;
  bool aborted = false;
  auto last_report = std::chrono::steady_clock::now();
  auto on_chunk = [&](std::size_t length) {
    total += length;
    if (total > expected) {
      aborted = true;
      return false;
    }
    auto now = std::chrono::steady_clock::now();
    if (now - last_report > kProgressEvery) {
      updates.publish(change::Progress{total}, feed.publish);
      last_report = now;
    }
    return true;
  };
  auto body = feed.fetch({.url = release->url,
                          .accept = "application/octet-stream",
                          .ca_file = feed.settings.ca_file,
                          .limit_seconds = release->limit_seconds,
                          .read_timeout_seconds = kReadTimeoutSeconds,
                          .max_body = static_cast<std::size_t>(expected),
                          .stop = &updates.transfers_stopped()},
                         on_chunk);
  std::string failure;
  if (aborted)
    failure = kInvalid;
  else if (!body)
    failure = reported(body.error());
  else if (auto verified = verify_package(feed.settings, *release, *body); !verified)
    failure = reported(verified.error());
  else if (body->size() != expected)
    failure = kInvalid;
  if (!failure.empty())
    return updates.publish(change::DownloadFailed{failure}, feed.publish);
  updates.with_pending([&](std::optional<PendingUpdate>& pending) {
    pending = PendingUpdate{std::move(*release), std::move(*body)};
  });
  return updates.publish(change::Ready{expected}, feed.publish);
}

}  // namespace pellora::updates
