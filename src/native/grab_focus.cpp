// The focus notices of a keyboard grab. While a passive key grab (one of our hot keys, a window
// manager's key) or a popup's grab is active, X tells the focused window that the focus left
// (mode Grab) and came back (Ungrab), though it never moved. GTK takes the first for a real
// loss: the window would stop counting as focused, its page would hear a blur, and a shortcut
// being recorded in settings would end before its own key arrived. Those two notices are
// dropped; a focus change that really happens during the grab (WhileGrabbed) is passed on as
// an ordinary one, so the window still learns that it lost the keys.
#include <set>

#include "native/desktop_state.h"
#include "native/xinput2.h"

namespace pellora::native {
namespace {

struct GrabFocus {
  int opcode = -1;
  std::set<unsigned long> held_back;  // windows whose Grab notice was dropped
};

GrabFocus& grab_focus() {
  static GrabFocus g;
  return g;
}

enum class Mode { normal, grab, ungrab, while_grabbed };

// Answers whether the notice is dropped; `rewrite` is set when it should pass as an ordinary
// one.
bool settle(unsigned long window, bool in, Mode mode, bool& rewrite) {
  auto& held = grab_focus().held_back;
  if (!in && mode == Mode::grab) {
    held.insert(window);
    return true;
  }
  if (in && mode == Mode::ungrab)
    return held.erase(window) > 0;
  if (!in && mode == Mode::while_grabbed && held.erase(window) > 0)
    rewrite = true;
  return false;
}

Mode core_mode(int mode) {
  switch (mode) {
    case NotifyGrab:
      return Mode::grab;
    case NotifyUngrab:
      return Mode::ungrab;
    case NotifyWhileGrabbed:
      return Mode::while_grabbed;
    default:
      return Mode::normal;
  }
}

Mode xi_mode(int mode) {
  switch (mode) {
    case XINotifyGrab:
    case XINotifyPassiveGrab:
      return Mode::grab;
    case XINotifyUngrab:
    case XINotifyPassiveUngrab:
      return Mode::ungrab;
    case XINotifyWhileGrabbed:
      return Mode::while_grabbed;
    default:
      return Mode::normal;
  }
}

GdkFilterReturn on_event(GdkXEvent* xevent, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(xevent);
  bool rewrite = false;
  if (event->type == FocusIn || event->type == FocusOut) {
    XFocusChangeEvent& focus = event->xfocus;
    if (settle(focus.window, event->type == FocusIn, core_mode(focus.mode), rewrite))
      return GDK_FILTER_REMOVE;
    if (rewrite)
      focus.mode = NotifyNormal;
    return GDK_FILTER_CONTINUE;
  }
  if (event->type != GenericEvent || event->xcookie.extension != grab_focus().opcode ||
      !event->xcookie.data)
    return GDK_FILTER_CONTINUE;
  int type = event->xcookie.evtype;
  if (type != XI_FocusIn && type != XI_FocusOut)
    return GDK_FILTER_CONTINUE;
  auto* focus = static_cast<XIFocusInEvent*>(event->xcookie.data);
  if (settle(focus->event, type == XI_FocusIn, xi_mode(focus->mode), rewrite))
    return GDK_FILTER_REMOVE;
  if (rewrite)
    focus->mode = XINotifyNormal;
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void watch_grab_focus() {
  GdkDisplay* gdk = gdk_display_get_default();
  if (!gdk || grab_focus().opcode != -1)
    return;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(gdk), "XInputExtension", &grab_focus().opcode, &event,
                       &error))
    grab_focus().opcode = 0;
  gdk_window_add_filter(nullptr, on_event, nullptr);
}

}  // namespace pellora::native
