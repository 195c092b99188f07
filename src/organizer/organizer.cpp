/*
 * Passes one change at a time from the settings window to the main window and blocks the caller
 * until an answer arrives or the time runs out. request fills the slot, deliver emits the event on
 * the main thread, and resolve fulfils the promise found in the slot. The id ties the three
 * together, so an answer or a clean-up that belongs to an earlier request cannot touch a later
 * one.
 */
#include "organizer/organizer.h"

#include "storage/commands.h"

namespace pellora::organizer {
namespace {

using storage::organization::Change;

constexpr const char* kSettingsOnly = "仅设置窗口可请求整理";
constexpr const char* kDailyRefused = "设置不能修改日常便笺";
constexpr const char* kBusy = "正在整理，请稍后重试";
constexpr const char* kMainUnavailable = "主便笺暂不可用";
constexpr const char* kNoAnswer = "主便笺未返回结果";
constexpr const char* kMayComplete = "操作仍可能完成，请刷新列表确认结果";
constexpr const char* kNotReady = "窗口尚未就绪";

// The settings window only reaches pages outside the daily list; an undo is always allowed.
bool leaves_daily_alone(const Change& change) {
  if (change.kind == Change::Kind::undo)
    return true;
  if (change.kind == Change::Kind::reorder)
    return false;
  // Only the source list counts: a change from "archived" passes wherever it leads, while a
  // reorder is refused even there.
  return change.from == "archived" || change.from == "deleted";
}

}  // namespace

Result<Outcome> Organizer::request(const shell::Caller& caller, const Change& change) {
  if (caller.label != "settings")
    return fail(kSettingsOnly);
  if (!leaves_daily_alone(change))
    return fail(kDailyRefused);
  // A refused request still uses up its id: ids only grow.
  const std::uint64_t id = ++counter_;
  auto reply = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> answer = reply->get_future();
  {
    std::lock_guard lock(mutex_);
    if (pending_)
      return fail(kBusy);
    // The slot is filled before the event goes out, so that even an immediate answer finds its id.
    pending_ = Slot{id, reply};
  }
  // Leaves the slot as the promise's only owner: if it is dropped unanswered, the wait ends at
  // once with a future_error, reported below as no answer.
  reply.reset();
  if (auto sent = deliver(Request{id, change}); !sent) {
    release(id);
    return fail(kMainUnavailable);
  }
  const bool answered = answer.wait_for(answer_time_) == std::future_status::ready;
  release(id);
  if (!answered)
    return fail(kMayComplete);
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return fail(kNoAnswer);
  }
}

// Wakes the island and sends the event in one main-thread task.
Status Organizer::deliver(const Request& request) {
  if (!neighbours_.main || !neighbours_.events)
    return fail(kMainUnavailable);
  std::string payload = json::to_text(request);
  try {
    return call_on_main(*neighbours_.main, [&]() -> Status {
      // Checked inside the main-thread task, so the window cannot close between the check and the
      // event.
      if (neighbours_.window_exists && !neighbours_.window_exists("main"))
        return fail(kMainUnavailable);
      if (neighbours_.wake_island)
        neighbours_.wake_island();
      neighbours_.events->emit_to("main", "organization-request", std::move(payload));
      return {};
    });
  } catch (const std::future_error&) {
    return fail(kMainUnavailable);
  }
}

void Organizer::release(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // After request 7 is answered, request 8 may take the slot before 7 gets here; the id check
  // keeps 8 waiting.
  if (pending_ && pending_->id == id)
    pending_.reset();
}

Status Organizer::resolve(const shell::Caller& caller, std::uint64_t id, Outcome outcome) {
  if (caller.label != "main")
    return fail(storage::kMainOnly);
  std::shared_ptr<std::promise<Outcome>> reply;
  {
    std::lock_guard lock(mutex_);
    if (!pending_ || pending_->id != id)
      return {};
    // Emptying the slot under the lock lets one answer at most reach the promise, as a second
    // set_value would throw.
    reply = std::move(pending_->reply);
    pending_.reset();
  }
  reply->set_value(std::move(outcome));
  return {};
}

Status Organizer::focus(const shell::Caller& caller) {
  if (caller.label != "main")
    return fail(storage::kMainOnly);
  if (!neighbours_.focus_island || !neighbours_.main)
    return fail(kNotReady);
  try {
    return call_on_main(*neighbours_.main, [this] { return neighbours_.focus_island(); });
  } catch (const std::future_error&) {
    return fail(kMainUnavailable);
  }
}

}  // namespace pellora::organizer
