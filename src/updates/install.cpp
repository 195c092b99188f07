/*
 * Brings every window to a saved state, installs the downloaded package and asks for the restart.
 * update_install opens a record of the windows, hand_over sends them the request and polls that
 * record, and update_saved passes their answers to the same Updates object. Once preparation has
 * begun, a failure becomes a text that ends in a published InstallFailed status; only the refusals
 * before it return an error.
 */
#include "updates/install.h"

#include <future>
#include <thread>

namespace pellora::updates {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(40);
constexpr const char* kNoWake = "无法唤醒便笺";
constexpr const char* kNoNotice = "无法通知窗口保存";
constexpr const char* kEnded = "保存请求已结束";
constexpr const char* kUnsaved = "有内容或设置尚未保存，请检查后重试。";
constexpr const char* kTimeout = "等待保存超时。请完成输入或导入，检查保存状态后重试。";
constexpr const char* kFailed =
    "未能启动安装程序。当前内容已保存，可重试或从官网下载完整安装包修复。";

using Clock = std::chrono::steady_clock;

// The hand-over step on the main thread: wake the island, then ask every window to save.
Result<pellora::Status> ask_windows(const InstallHost& host, std::uint64_t id) {
  // There are two layers of failure: the outer one says that the main thread could not be reached,
  // the inner one that the event was not sent. hand_over gives each its own text.
  try {
    return call_on_main(*host.main, [&]() -> pellora::Status {
      if (host.wake_island)
        host.wake_island();
      return host.emit("update-prepare", std::to_string(id));
    });
  } catch (const std::future_error&) {
    return fail(kNoWake);
  }
}

// Waits for every answer, then for the writer side; "" on success.
std::string hand_over(Updates& updates, const InstallHost& host, std::uint64_t id,
                      std::optional<lease::Permit>& writer) {
  // One deadline covers the asking, the answers and the lease: with a limit of 60 s and the last
  // answer after 45 s, write_until has 15 s left.
  auto deadline = Clock::now() + host.limit;
  auto asked = ask_windows(host, id);
  if (!asked)
    return asked.error();
  if (!*asked)
    return kNoNotice;
  for (;;) {
    auto state = updates.record_state();
    if (state == RecordState::ended)
      return kEnded;
    if (state == RecordState::failed)
      return kUnsaved;
    if (state == RecordState::answered)
      break;
    // Gives up when the next look would fall past the deadline, so up to 40 ms early.
    if (Clock::now() + kPoll > deadline)
      return kTimeout;
    std::this_thread::sleep_for(kPoll);
  }
  writer = updates.update_lease()->write_until(deadline);
  if (!writer)
    return kTimeout;
  updates.set_installing(true);
  return "";
}

}  // namespace

Result<Status> update_install(Updates& updates, const Feed& feed, const InstallHost& host,
                              std::string_view label) {
  if (label != "settings")
    return fail("请在关于与更新中操作");
  auto operation = updates.try_operation();
  if (!operation)
    return fail("更新操作正在进行，请稍候。");
  bool downloaded = updates.with_pending(
      [](std::optional<PendingUpdate>& pending) { return pending && pending->bytes; });
  if (!downloaded)
    return fail("请先下载更新");
  const std::uint64_t id = updates.next_request_id();
  updates.set_preparing(true);
  if (host.quiesce_clipboard)
    host.quiesce_clipboard();
  if (host.wait_preview)
    host.wait_preview();
  // Without the main thread no window can be asked, so none may be taken as saved.
  std::optional<std::vector<std::string>> labels;
  try {
    labels = call_on_main(*host.main, host.labels);
  } catch (const std::future_error&) {
  }
  // The record is opened before hand_over sends the event, so that an early answer finds it; the
  // record and the event carry the same id.
  if (labels)
    updates.open_record({labels->begin(), labels->end()}, id);
  updates.publish(change::Preparing{}, feed.publish);

  std::optional<lease::Permit> writer;
  std::string failure = labels ? hand_over(updates, host, id, writer) : kNoWake;
  if (failure.empty()) {
    // Held through the installation and the restart call, because `pending` and its bytes are used
    // by reference.
    std::unique_lock pending_lock(updates.pending_mutex());
    Status status = updates.publish(change::Installing{}, feed.publish);
    const PendingUpdate& pending = *updates.pending_locked();
    auto installed = host.install(pending.release, *pending.bytes);
    if (installed) {
      try {
        // On success the preparation is left standing: capture is not resumed and no
        // "update-ended" is sent. If the restart cannot be asked for, the installed package still
        // takes the failure path below.
        call_on_main(*host.main, host.restart);
        return status;
      } catch (const std::future_error&) {
        installed = updater_fail(ErrorKind::other, "the main thread is gone");
      }
    }
    (void)reported(installed.error());
    pending_lock.unlock();
    // Undone in reverse: hand_over raised the flag after taking the lease, so the flag falls
    // before the lease is given back.
    updates.set_installing(false);
    writer.reset();
    failure = kFailed;
  }
  updates.set_installing(false);
  updates.set_preparing(false);
  if (host.resume_clipboard)
    host.resume_clipboard();
  updates.end_record();
  try {
    call_on_main(*host.main, [&] { (void)host.emit("update-ended", std::to_string(id)); });
  } catch (const std::future_error&) {
  }
  return updates.publish(change::InstallFailed{failure}, feed.publish);
}

pellora::Status update_saved(Updates& updates, std::string_view label, std::uint64_t id,
                             bool saved) {
  return updates.saved(id, label, saved);
}

}  // namespace pellora::updates
