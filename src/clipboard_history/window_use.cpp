// Using a selection: the entries merged, handed to the reader thread to write the pasteboard
// and paste, and the session closed after a success. Whatever fails, `busy` clears and the
// window gets the focus back, so the view can show the message.
#include <future>

#include "clipboard_history/merge.h"
#include "clipboard_history/window.h"
#include "native/paste.h"

namespace pellora::clipboard_history::window {
namespace {

constexpr auto kReplyLimit = std::chrono::seconds(3);

}  // namespace

Result<bool> ClipboardWindow::hand_to_reader(formats::Snapshot snapshot,
                                             std::shared_ptr<const target::Target> target,
                                             bool paste, Flag cancel, Flag sending) {
  if (!n_.capture.enqueue)
    return fail("剪贴板服务尚未启动，请稍后重试");
  auto reply = std::make_shared<std::promise<Result<bool>>>();
  auto answered = reply->get_future();
  UseJob job{.snapshot = std::move(snapshot),
             .target = std::move(target),
             .paste = paste,
             .cancel = cancel,
             .sending = std::move(sending),
             .generation = n_.capture.generation ? n_.capture.generation() : 0,
             .reply = [reply](Result<bool> outcome) { reply->set_value(std::move(outcome)); }};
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

Result<UseAnswer> ClipboardWindow::use(std::uint64_t session, const std::vector<std::int64_t>& ids,
                                       Mode mode) {
  {
    std::lock_guard slot(use_mutex_);
    if (using_)
      return fail("正在取用剪贴板，请稍候");
    using_ = true;
  }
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
    answer = [&]() -> Result<UseAnswer> {
      // The selection's own checks (ids, total size) belong to the store's payload reading.
      auto snapshots = with_history<std::vector<formats::Snapshot>>(
          [&](store::History& history) -> Result<std::vector<formats::Snapshot>> {
            std::vector<formats::Snapshot> read;
            for (std::int64_t id : ids) {
              auto one = history.payload(id);
              if (!one)
                return fail(one.error());
              read.push_back(std::move(*one));
            }
            return read;
          });
      if (!snapshots)
        return fail(snapshots.error());
      auto merged = merge::build(*snapshots, mode == Mode::plain);
      if (!merged)
        return fail(merged.error());
      formats::Snapshot snapshot{std::move(*merged)};
      if (auto canonical = snapshot.canonical(); !canonical)
        return fail(canonical.error());
      auto sent = hand_to_reader(std::move(snapshot), target, mode != Mode::copy, cancel, sending);
      if (!sent)
        return fail(sent.error());
      // Moving the pasted entries to the top comes with the store's use operation; until then
      // the order is left as it was, which a failed reordering also leaves.
      return UseAnswer{};
    }();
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
  {
    std::lock_guard slot(use_mutex_);
    using_ = false;
  }
  use_done_.notify_all();
  return answer;
}

}  // namespace pellora::clipboard_history::window
