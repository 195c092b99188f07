// Opening the pasteboard and writing to it; the watcher thread serves what was written.
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include "native/pasteboard_state.h"

namespace pellora::native {

namespace {

// How long a write waits for the server to confirm its ownership.
constexpr auto kOwnershipWait = std::chrono::seconds(2);

}  // namespace

Pasteboard::Pasteboard(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Builds the whole state before the watcher starts. An earlier failure returns with no thread
// running, and dropping the state closes the connections made so far.
Result<std::unique_ptr<Pasteboard>> Pasteboard::open() {
  auto state = std::make_unique<State>();
  auto watch = connect_display();
  if (!watch)
    return fail(watch.error());
  auto fetch = connect_display();
  if (!fetch)
    return fail(fetch.error());
  state->watch = std::move(*watch);
  state->fetch = std::move(*fetch);
  xcb_connection_t* c = state->watch->c;
  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (!fixes || !fixes->present)
    return fail("无法连接剪贴板");
  state->fixes_event = fixes->first_event;
  state->clipboard = state->watch->atom("CLIPBOARD");
  state->targets = state->watch->atom("TARGETS");
  state->timestamp = state->watch->atom("TIMESTAMP");
  state->incr = state->watch->atom("INCR");
  // XFixes wants the version agreed before its other requests. Only the exchange matters here, so
  // the reply is freed unread.
  std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
  // The last two events report an owner that vanishes without a successor, which a new-owner event
  // alone would miss.
  xcb_xfixes_select_selection_input(c, state->watch->window, state->clipboard,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  xcb_flush(c);
  if (pipe2(state->wake, O_CLOEXEC) != 0)
    return fail("无法连接剪贴板");
  // The State stays at the same heap address when its unique_ptr moves into the Pasteboard, so the
  // thread's pointer remains valid until the destructor has joined it.
  State* raw = state.get();
  state->watcher = std::thread([raw] { raw->run_watcher(); });
  return std::unique_ptr<Pasteboard>(new Pasteboard(std::move(state)));
}

Pasteboard::~Pasteboard() {
  // The flag is set before the byte goes into the pipe, so a watcher woken by that byte finds it
  // set. The pipe's ends are closed only after the join, when the thread can't use them any more.
  state_->stopping = true;
  (void)::write(state_->wake[1], "x", 1);
  if (state_->watcher.joinable())
    state_->watcher.join();
  ::close(state_->wake[0]);
  ::close(state_->wake[1]);
}

std::uint32_t Pasteboard::sequence() const {
  return state_->changes.load(std::memory_order_acquire);
}

Result<std::uint32_t> Pasteboard::write(std::vector<Offer> offers) {
  Connection& watch = *state_->watch;
  std::map<xcb_atom_t, std::shared_ptr<const std::string>> served;
  // Every offer is converted before the lock and the ownership request, so a refused name leaves
  // the selection as it was. If two offers yield the same target, the later one wins.
  for (const Offer& offer : offers) {
    auto targets = offered_as(offer);
    if (!targets)
      return fail("无法完整写入剪贴板，请重试");
    for (auto& [target, bytes] : *targets)
      served[watch.atom(target)] = std::make_shared<const std::string>(std::move(bytes));
  }
  std::unique_lock guard(state_->lock);
  state_->served = std::move(served);
  const std::uint64_t write = ++state_->writes;
  xcb_set_selection_owner(watch.c, watch.window, state_->clipboard, XCB_CURRENT_TIME);
  xcb_flush(watch.c);
  // Waiting gives up the lock, so the watcher can record the confirmation. The write must match by
  // number: while write 4 waits, a late confirmation of write 3 doesn't end the wait.
  bool seen = state_->owned_seen.wait_for(
      guard, kOwnershipWait, [&] { return state_->writes_seen == write || state_->stopping; });
  if (!seen || state_->stopping)
    return fail("无法完整写入剪贴板，请重试");
  const std::uint32_t change = state_->write_change;
  // A count that has moved past this write's own change means that the selection changed hands
  // again.
  if (sequence() != change)
    return fail("无法完整写入剪贴板，请重试");
  return change;
}

}  // namespace pellora::native
