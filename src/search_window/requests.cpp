// Requests to the main window, resizing and placement.
#include "search_window/search_window.h"

namespace pellora::search_window {

namespace {

constexpr const char* kMainOnly = "Only the main window may mutate the sample";
constexpr const char* kMainGone = "主便笺暂不可用";

}  // namespace

// On the main thread, where alone the window can be looked for: false when there is no main
// window to take the request, so the caller answers at once instead of at the deadline.
bool SearchWindow::send_request(const Request& request) {
  try {
    return call_on_main(*desk_.main, [&] {
      if (!desk_.exists("main"))
        return false;
      desk_.emit("main", "search-request", json::to_text(request));
      return true;
    });
  } catch (const std::future_error&) {
    // The main queue dropped the job before it ran; that counts as having no main window.
    return false;
  }
}

// Blocks its thread until resolve() answers, the deadline passes or drop_requests() breaks the
// promise. It must not run on the main thread, because resolve() runs there and could never
// answer.
Status SearchWindow::request(const shell::Caller& caller, Action action) {
  if (caller.label != kLabel || !visible_.load())
    return fail("搜索窗口已关闭");
  const std::uint64_t id = ++request_counter_;
  std::future<Outcome> reply;
  {
    // The promise is registered before the event goes out, so even an immediate answer finds its
    // entry. The lock is released before waiting, because resolve() needs it.
    std::lock_guard lock(requests_mutex_);
    reply = pending_[id].get_future();
  }
  Status answer;
  if (!send_request(Request{id, session_.load(), std::move(action)})) {
    answer = fail(kMainGone);
  } else if (reply.wait_for(reply_deadline_) != std::future_status::ready) {
    answer = fail("便笺响应超时，请重试");
  } else {
    // get() throws when drop_requests() destroyed the promise unanswered; a broken promise also
    // counts as ready, so the wait above ends at once.
    try {
      Outcome outcome = reply.get();
      if (outcome.error)
        answer = fail(*outcome.error);
    } catch (const std::future_error&) {
      answer = fail("便笺响应中断");
    }
  }
  std::lock_guard lock(requests_mutex_);
  // Removes the entry after a failed send or a timeout; after an answer it is already gone and
  // this does nothing.
  pending_.erase(id);
  return answer;
}

Status SearchWindow::resolve(const shell::Caller& caller, std::uint64_t id,
                             const Outcome& outcome) {
  if (caller.label != "main")
    return fail(kMainOnly);
  std::lock_guard lock(requests_mutex_);
  auto entry = pending_.find(id);
  // An answer that comes after the deadline, or a second one for the same id, is ignored without
  // an error.
  if (entry == pending_.end())
    return {};
  entry->second.set_value(outcome);
  // The waiting future shares ownership of the result, so the promise can go as soon as the value
  // is set.
  pending_.erase(entry);
  return {};
}

void SearchWindow::drop_requests() {
  std::lock_guard lock(requests_mutex_);
  pending_.clear();
}

Result<std::string> SearchWindow::resize(const shell::Caller& caller, bool details,
                                         std::uint64_t expected) {
  if (caller.label != kLabel)
    return fail("仅搜索窗口可调整预览尺寸");
  try {
    return call_on_main(*desk_.main, [&]() -> Result<std::string> {
      // Checked on the main thread, where dismissals also run. A resize left over from an earlier
      // session moves nothing and still gets a valid material name.
      if (!visible_.load() || expected != session_.load())
        return std::string("black");
      if (!desk_.exists("main"))
        return fail(kMainGone);
      // With no anchor and not from main, the window keeps its own corner, changes size and is
      // pushed back inside the margins if it now overflows.
      PL_TRY(position(details, false, std::nullopt));
      return desk_.material();
    });
  } catch (const std::future_error&) {
    return fail("外观更新已中断");
  }
}

// Reads bounds and displays afresh on each call, so a moved window or a changed display is taken
// into account. A failure in any step leaves the window where it was.
Status SearchWindow::position(bool details, bool from_main, std::optional<Anchor> anchor) {
  auto reference = desk_.bounds(from_main ? "main" : kLabel);
  if (!reference)
    return fail(reference.error());
  auto displays = desk_.displays();
  if (!displays)
    return fail(displays.error());
  auto rect =
      place({.reference = *reference, .details = details, .from_main = from_main, .anchor = anchor},
            *displays);
  if (!rect)
    return fail(rect.error());
  return desk_.move(*rect);
}

}  // namespace pellora::search_window
