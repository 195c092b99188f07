// Using a selection: the entries merged, handed to the reader thread to write the pasteboard
// and paste, and the session closed after a success. Whatever fails, `busy` clears and the
// window gets the focus back, so the view can show the message.
#include <future>

#include "base/clock.h"
#include "clipboard_history/merge.h"
#include "clipboard_history/store_use.h"
#include "clipboard_history/window.h"
#include "native/paste.h"

namespace pellora::clipboard_history::window {
namespace {

constexpr auto kReplyLimit = std::chrono::seconds(3);
constexpr const char* kUnsortedText = "粘贴已发送，但历史排序未保存；请勿重复粘贴";

}  // namespace

Result<bool> ClipboardWindow::hand_to_reader(formats::Snapshot snapshot,
                                             std::shared_ptr<const target::Target> target,
                                             bool paste, Flag cancel, Flag sending) {
  if (!n_.capture.enqueue)
    return fail(kNotStartedText);
  job::Use job;
  job.formats = std::move(snapshot.formats);
  job.cancel = cancel;
  job.generation = n_.capture.generation ? n_.capture.generation() : 0;
  // On the reader thread, once the entries are on the pasteboard: the paste holds only while
  // the capture's guard does and the pasteboard still carries this write.
  job.perform = [this, target = std::move(target), paste,
                 sending = std::move(sending)](const job::Written& written) -> Result<bool> {
    target::Guard guard{.cancel = written.guard.cancel,
                        .generation = written.guard.generation,
                        .current_generation = n_.capture.generation,
                        .change_count = n_.capture.change_count,
                        .expected_count = written.change_count};
    return target->perform(n_.seat, paste, guard, *sending);
  };
  auto answered = job.reply.get_future();
  PL_TRY(n_.capture.enqueue(std::move(job)));
  if (answered.wait_for(kReplyLimit) != std::future_status::ready) {
    cancel->store(true, std::memory_order_release);
    return fail("剪贴板正忙；本次操作已取消，请重试");
  }
  try {
    return answered.get();
  } catch (const std::future_error&) {
    return fail("剪贴板操作已取消");
  }
}

pellora::Status ClipboardWindow::mark_used(const std::vector<std::int64_t>& ids) {
  std::unique_lock<std::mutex> hold;
  if (n_.capture.history_lock)
    hold = n_.capture.history_lock();
  auto marked = with_history<bool>([&](store::History& history) -> Result<bool> {
    PL_TRY(store::mark_used(history, ids, now_ms()));
    return true;
  });
  if (!marked)
    return fail(marked.error());
  return {};
}

// Reads, merges and hands the selection to the reader thread; a sent paste moves the entries up.
Result<UseAnswer> ClipboardWindow::send_selection(const std::vector<std::int64_t>& ids, Mode mode,
                                                  std::shared_ptr<const target::Target> target,
                                                  Flag cancel, Flag sending) {
  auto snapshots = with_history<std::vector<formats::Snapshot>>(
      [&](store::History& history) { return store::payloads(history, ids); });
  if (!snapshots)
    return fail(snapshots.error());
  auto joined = task_or("合并已中断；未更改剪贴板",
                        [&] { return merge::build(*snapshots, mode == Mode::plain); });
  if (!joined)
    return fail(joined.error());
  formats::Snapshot snapshot{std::move(*joined)};
  if (auto canonical = snapshot.canonical(); !canonical)
    return fail(canonical.error());
  auto sent = hand_to_reader(std::move(snapshot), std::move(target), mode != Mode::copy,
                             std::move(cancel), std::move(sending));
  if (!sent)
    return fail(sent.error());
  // Only a sent paste reorders; an entry that was merely placed keeps its place.
  if (*sent && !mark_used(ids))
    return UseAnswer{.warning = std::string(kUnsortedText)};
  return UseAnswer{};
}

Result<UseAnswer> ClipboardWindow::use(std::uint64_t session, const std::vector<std::int64_t>& ids,
                                       Mode mode) {
  {
    std::lock_guard slot(use_mutex_);
    if (using_)
      return fail("正在取用剪贴板，请稍候");
    using_ = true;
  }
  // The slot is given back however the use ends, or a quiesce would wait for it forever.
  struct SlotRelease {
    ClipboardWindow& window;
    ~SlotRelease() {
      {
        std::lock_guard slot(window.use_mutex_);
        window.using_ = false;
      }
      window.use_done_.notify_all();
    }
  } release{*this};
  std::shared_ptr<const target::Target> target;
  Flag cancel;
  Flag sending;
  Result<UseAnswer> answer = UseAnswer{};
  {
    std::lock_guard lock(mutex_);
    if (!(state_.open && state_.session == session)) {
      answer = fail(kClosedText);
    } else if (!state_.target) {
      answer = fail("没有可粘贴的目标窗口");
    } else {
      state_.busy = true;
      state_.cancel = std::make_shared<std::atomic<bool>>(false);
      state_.sending = std::make_shared<std::atomic<bool>>(false);
      target = state_.target;
      cancel = state_.cancel;
      sending = state_.sending;
    }
  }
  if (target) {
    try {
      answer = send_selection(ids, mode, target, cancel, sending);
    } catch (const std::exception& e) {
      // Whatever stopped the use, `busy` clears and the window takes the focus back below.
      answer = fail(e.what());
    }
    {
      std::lock_guard lock(mutex_);
      if (state_.session == session)
        state_.busy = false;
    }
    if (answer && answer->warning) {
      n_.desktop.post(
          [this, text = *answer->warning] { pellora::native::paste::notice(n_.desktop, text); });
    }
    if (current(session)) {
      if (answer)
        close(session);
      else
        n_.desktop.post([this] { (void)n_.desktop.focus(kLabel); });
    }
  }
  return answer;
}

}  // namespace pellora::clipboard_history::window
