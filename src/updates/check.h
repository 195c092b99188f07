// Update checks: on demand from the settings window, and once a day from the scheduler. One
// operation, `check`, decides whether a check runs, records its time, asks the feed, keeps an
// acceptable newer release as the pending update and publishes the status.
//
// Blocking; runs on a worker (a command's pool job or the scheduler's thread). Excluded from
// downloads, installations and the automatic switch only by the operation lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/result.h"
#include "updates/feed.h"
#include "updates/http.h"
#include "updates/updates.h"

namespace pellora::updates {

inline constexpr std::uint64_t kCheckInterval = 86'400;

// What every update operation needs besides the state.
struct Feed {
  FeedSettings settings;
  std::string running_version;
  StatusSink publish;
  // The HTTPS client; http_get unless a test supplies another.
  std::function<Updater<std::string>(const HttpRequest&, const OnChunk&)> get;

  Updater<std::string> fetch(const HttpRequest& request, const OnChunk& on_chunk) const {
    return get ? get(request, on_chunk) : http_get(request, on_chunk);
  }
};

enum class Decision { run, skip };

// The scheduler's rule over the preferences at `now`; writes lastCheck when the check runs on
// readable preferences. "无法保存更新设置" when that write fails.
[[nodiscard]] Result<Decision> begin_check(Updates& updates, bool scheduled, std::uint64_t now);

// One attempt; the status afterwards, or "更新操作正在进行，请稍候。" / "无法保存更新设置"
// with nothing published.
[[nodiscard]] Result<Status> check(Updates& updates, const Feed& feed, bool scheduled);

// Command `update_check`, settings window only.
[[nodiscard]] Result<Status> update_check(Updates& updates, const Feed& feed,
                                          std::string_view label);

// Runs a scheduled check 12 s after it starts and then after every hour's pause, until it is
// destroyed (which wakes and joins its thread).
class Scheduler {
 public:
  Scheduler(Updates& updates, Feed feed);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

 private:
  void loop();

  Updates& updates_;
  const Feed feed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pellora::updates
