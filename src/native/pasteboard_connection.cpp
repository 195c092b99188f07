// One X connection of the pasteboard: connect, an unmapped window, atoms, waiting for events.
#include <fcntl.h>
#include <poll.h>

#include <cstdlib>
#include <thread>

#include "native/pasteboard_state.h"

namespace pellora::native {

namespace {

// Each failed attempt is followed by a 20 ms sleep, so a display that can't be reached costs 100
// ms of sleep in all.
constexpr int kConnectAttempts = 5;

}  // namespace

Connection::~Connection() {
  if (c)
    xcb_disconnect(c);
}

// Creates the atom if the server doesn't have it yet. Each call is a round trip; an error gives
// XCB_ATOM_NONE.
xcb_atom_t Connection::atom(std::string_view name) {
  auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return value;
}

// The caller frees the event. A null result means either that the deadline passed or that the
// connection broke.
xcb_generic_event_t* Connection::wait(Deadline until) {
  for (;;) {
    // The queue is asked before the socket: XCB may have read an event in along with an earlier
    // reply, and poll would then sleep although it is there.
    if (xcb_generic_event_t* event = xcb_poll_for_event(c))
      return event;
    if (xcb_connection_has_error(c))
      return nullptr;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return nullptr;
    // The cast above cuts off fractions, so 2.7 ms left becomes 2 and the added 1 makes poll wait
    // 3. The result of poll doesn't matter, as the loop checks everything again.
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    (void)::poll(&fd, 1, static_cast<int>(left.count()) + 1);
  }
}

Result<std::unique_ptr<Connection>> connect_display() {
  auto connection = std::make_unique<Connection>();
  int screen_number = 0;
  // A server may refuse a connection made just after another client left; try again briefly.
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    // xcb_connect returns an object even when it fails, and that too must be disconnected. The
    // destructor does this for the last one.
    if (connection->c)
      xcb_disconnect(connection->c);
    connection->c = xcb_connect(nullptr, &screen_number);
    if (!xcb_connection_has_error(connection->c))
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (xcb_connection_has_error(connection->c))
    return fail("无法连接剪贴板");
  // WebKit's child processes must not inherit the connection.
  int fd = xcb_get_file_descriptor(connection->c);
  (void)fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  // The screen number comes from DISPLAY: ":0.1" gives 1, so the loop steps once.
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection->c));
  for (int i = 0; i < screen_number && screens.rem; ++i)
    xcb_screen_next(&screens);
  if (!screens.rem)
    return fail("无法连接剪贴板");
  connection->root = screens.data->root;
  connection->window = xcb_generate_id(connection->c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection->c, XCB_COPY_FROM_PARENT, connection->window, connection->root, 0, 0,
                    1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screens.data->root_visual,
                    XCB_CW_EVENT_MASK, &events);
  xcb_flush(connection->c);
  return connection;
}

}  // namespace pellora::native
