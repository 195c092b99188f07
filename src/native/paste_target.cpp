// The paste target on X11: focus by the window manager's own request, checked against the
// server's input focus, and the keys of Ctrl+V sent by XTest on GDK's connection.
#include <vector>

#include "native/paste.h"
#include "native/x11_window.h"
// After x11.h, which has already taken Xlib's macros away.
#include <X11/Xlib-xcb.h>
#include <X11/keysym.h>
#include <xcb/xtest.h>

namespace pellora::native::paste {
namespace {

Display* display() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

std::vector<unsigned long> root_list(const char* name, Atom type) {
  Display* d = display();
  return x11::window_property(d, DefaultRootWindow(d), name, type);
}

// The parent of `window`, 0 at the root or on error.
::Window parent_of(::Window window) {
  Display* d = display();
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const bool ok = XQueryTree(d, window, &root, &parent, &children, &count) != 0;
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  if (children)
    XFree(children);
  return ok && parent != root ? parent : 0;
}

}  // namespace

std::uint64_t active_window() {
  return x11::active_window();
}

bool ours(const Desktop& desktop, std::uint64_t window) {
  return x11::ours(desktop.state(), window);
}

bool alive(std::uint64_t window) {
  if (window == 0)
    return false;
  for (auto client : root_list("_NET_CLIENT_LIST", XA_WINDOW)) {
    if (client == window)
      return true;
  }
  return false;
}

bool activate(std::uint64_t window) {
  if (!alive(window))
    return false;
  return x11::request_activation(window);
}

bool holds_keyboard(std::uint64_t window) {
  if (window == 0)
    return false;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  // Focus may sit on the client, on a child of it, or (PointerRoot) nowhere in particular.
  for (::Window at = focus; at > 1; at = parent_of(at)) {
    if (at == window)
      return true;
  }
  return false;
}

bool modifiers_held() {
  Display* d = display();
  ::Window root = 0;
  ::Window child = 0;
  int rx = 0;
  int ry = 0;
  int wx = 0;
  int wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask))
    return false;
  return (mask & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) != 0;
}

bool type_chord(const std::vector<std::uint8_t>& keys,
                const std::function<bool(bool pressed, std::uint8_t key)>& send) {
  std::vector<std::uint8_t> held;
  bool ok = true;
  for (std::uint8_t key : keys) {
    if (!send(true, key)) {
      ok = false;
      break;
    }
    held.push_back(key);
  }
  // A modifier left down would turn the user's next keys into shortcuts.
  for (auto key = held.rbegin(); key != held.rend(); ++key)
    ok = send(false, *key) && ok;
  return ok;
}

bool send_paste() {
  Display* d = display();
  const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode v = XKeysymToKeycode(d, XK_v);
  if (control == 0 || v == 0)
    return false;
  xcb_connection_t* c = XGetXCBConnection(d);
  const bool sent = type_chord({control, v}, [c](bool pressed, std::uint8_t code) {
    const std::uint8_t type = pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    auto cookie = xcb_test_fake_input_checked(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    const bool failed = error != nullptr;
    free(error);
    return !failed;
  });
  return xcb_flush(c) > 0 && sent;
}

}  // namespace pellora::native::paste
