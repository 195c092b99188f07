// The watcher thread: counts owner changes and serves what we own, in chunks when it is large.
#include <poll.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>

#include "native/pasteboard_state.h"

namespace pellora::native {

namespace {

// Values above this go in chunks of this size (ICCCM's INCR protocol).
constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kMaxTransfers = 16;

void change_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                     std::uint8_t format, std::size_t count, const void* data) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, format,
                      static_cast<std::uint32_t>(count), data);
}

}  // namespace

void Pasteboard::State::run_watcher() {
  Connection& w = *watch;
  while (!stopping) {
    pollfd fds[2] = {{xcb_get_file_descriptor(w.c), POLLIN, 0}, {wake[0], POLLIN, 0}};
    xcb_generic_event_t* event = xcb_poll_for_event(w.c);
    if (!event) {
      if (xcb_connection_has_error(w.c))
        return;
      (void)::poll(fds, 2, -1);
      continue;
    }
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == fixes_event + XCB_XFIXES_SELECTION_NOTIFY) {
      auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
      if (notify->selection == clipboard) {
        std::lock_guard guard(lock);
        const std::uint32_t now = changes.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (notify->owner == w.window &&
            notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER) {
          owned_since = notify->selection_timestamp;
          writes_seen = writes;
          write_change = now;
          owned_seen.notify_all();
        }
      }
    } else if (type == XCB_SELECTION_REQUEST) {
      serve(*reinterpret_cast<xcb_selection_request_event_t*>(event));
    } else if (type == XCB_SELECTION_CLEAR) {
      auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
      std::lock_guard guard(lock);
      if (clear->selection == clipboard && ends_current_ownership(clear->time))
        served.clear();
    } else if (type == XCB_PROPERTY_NOTIFY) {
      continue_transfer(*reinterpret_cast<xcb_property_notify_event_t*>(event));
    }
    std::free(event);
  }
  std::lock_guard guard(lock);
  owned_seen.notify_all();
}

// A clear for an ownership we have since taken again would drop the newer copy. One that
// arrives while a write waits for its own owner change was sent before that change; after it,
// a clear names the time of the owner that replaced us, which is never before ours.
bool Pasteboard::State::ends_current_ownership(xcb_timestamp_t time) const {
  return clear_ends_ownership(time, owned_since, writes_seen != writes);
}

bool clear_ends_ownership(xcb_timestamp_t clear, xcb_timestamp_t owned_since, bool write_pending) {
  if (write_pending)
    return false;
  return clear == XCB_CURRENT_TIME || static_cast<std::int32_t>(clear - owned_since) >= 0;
}

void Pasteboard::State::serve(const xcb_selection_request_event_t& request) {
  Connection& w = *watch;
  xcb_atom_t property = request.property ? request.property : request.target;
  std::shared_ptr<const std::string> bytes;
  std::vector<xcb_atom_t> list;
  xcb_timestamp_t since = 0;
  {
    std::lock_guard guard(lock);
    since = owned_since;
    if (request.target == this->targets) {
      list = {this->targets, timestamp};
      for (const auto& [target, value] : served)
        list.push_back(target);
    } else if (auto found = served.find(request.target); found != served.end()) {
      bytes = found->second;
    }
    if (served.empty())
      property = XCB_ATOM_NONE;
  }
  if (property == XCB_ATOM_NONE) {
  } else if (!list.empty()) {
    change_property(w.c, request.requestor, property, XCB_ATOM_ATOM, 32, list.size(), list.data());
  } else if (request.target == timestamp) {
    change_property(w.c, request.requestor, property, XCB_ATOM_INTEGER, 32, 1, &since);
  } else if (!bytes) {
    property = XCB_ATOM_NONE;
  } else if (bytes->size() <= kChunk) {
    change_property(w.c, request.requestor, property, request.target, 8, bytes->size(),
                    bytes->data());
  } else {
    // The requestor deletes the property for each next chunk; we watch its window for that.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(w.c, request.requestor, XCB_CW_EVENT_MASK, &events);
    const std::uint32_t size =
        static_cast<std::uint32_t>(std::min<std::size_t>(bytes->size(), 0xFFFFFFFFu));
    change_property(w.c, request.requestor, property, incr, 32, 1, &size);
    // A requestor that left mid-transfer never asks again; the oldest such transfer goes.
    if (transfers.size() == kMaxTransfers)
      transfers.erase(transfers.begin());
    transfers.push_back({request.requestor, property, request.target, bytes, 0});
  }
  xcb_selection_notify_event_t answer{};
  answer.response_type = XCB_SELECTION_NOTIFY;
  answer.time = request.time;
  answer.requestor = request.requestor;
  answer.selection = request.selection;
  answer.target = request.target;
  answer.property = property;
  xcb_send_event(w.c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&answer));
  xcb_flush(w.c);
}

void Pasteboard::State::continue_transfer(const xcb_property_notify_event_t& notify) {
  if (notify.state != XCB_PROPERTY_DELETE)
    return;
  auto found = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
    return t.requestor == notify.window && t.property == notify.atom;
  });
  if (found == transfers.end())
    return;
  Connection& w = *watch;
  const std::size_t count = std::min(kChunk, found->bytes->size() - found->offset);
  change_property(w.c, found->requestor, found->property, found->type, 8, count,
                  found->bytes->data() + found->offset);
  found->offset += count;
  // The last, empty chunk ends the transfer.
  if (count == 0)
    transfers.erase(found);
  xcb_flush(w.c);
}

}  // namespace pellora::native
