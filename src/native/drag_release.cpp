// The release that ends a drag out. The toolkit drops only when the target under the pointer
// has accepted the drag's last position, and ends a drag released before the target's answer
// with no drop. So such a release is taken from the X events before the toolkit sees it, the
// release's own position is sent, and the release goes on once the target has answered that
// position, or after a deadline. Main thread only.
#include <optional>
#include <utility>

#include "native/drag_source.h"
#include "native/xinput2.h"

namespace pellora::native {
namespace {

// A target that hasn't answered by then won't: the release goes on, and the drag ends.
constexpr guint kAnswerDeadlineMs = 2000;

struct Release {
  int x_root = 0;
  int y_root = 0;
  guint32 time = 0;
};

struct Hold {
  bool filtering = false;
  int xi_opcode = -1;
  Atom status_atom = 0;
  GdkDragContext* drag = nullptr;  // the drag out in progress, referenced
  std::optional<Release> release;  // the release kept back
  bool asked = false;              // the release's position has gone out
  guint deadline = 0;
  guint decide = 0;
};

Hold& hold() {
  static Hold h;
  return h;
}

void forget_release() {
  Hold& h = hold();
  for (guint* source : {&h.deadline, &h.decide})
    if (*source != 0)
      g_source_remove(std::exchange(*source, 0));
  h.release.reset();
  h.asked = false;
}

// The release as the toolkit would have had it from the pointer of the drag's seat.
void give_back() {
  Hold& h = hold();
  std::optional<Release> release = std::exchange(h.release, std::nullopt);
  forget_release();
  GdkWindow* source = h.drag ? gdk_drag_context_get_source_window(h.drag) : nullptr;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  if (!release || source == nullptr || seat == nullptr)
    return;
  GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
  event->button.window = GDK_WINDOW(g_object_ref(source));
  event->button.time = release->time;
  event->button.button = 1;
  event->button.x_root = release->x_root;
  event->button.y_root = release->y_root;
  event->button.state = GDK_BUTTON1_MASK;
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gdk_event_put(event);
  gdk_event_free(event);
}

gboolean on_deadline(gpointer) {
  hold().deadline = 0;
  give_back();
  return G_SOURCE_REMOVE;
}

// Sends the drag's position at the release; false while the target still owes an answer to an
// earlier position, which the toolkit then does not send.
bool ask_at_release() {
  Hold& h = hold();
  GdkWindow* target = gdk_drag_context_get_dest_window(h.drag);
  if (target == nullptr)
    return true;
  const gboolean waiting =
      gdk_drag_motion(h.drag, target, gdk_drag_context_get_protocol(h.drag), h.release->x_root,
                      h.release->y_root, gdk_drag_context_get_suggested_action(h.drag),
                      gdk_drag_context_get_actions(h.drag), h.release->time);
  return waiting == FALSE;
}

bool accepted() {
  return gdk_drag_context_get_selected_action(hold().drag) != 0;
}

// After the toolkit has read a status: an acceptance or the answer to the release's position
// lets the release go; the answer to an earlier position asks about the release's.
gboolean on_status(gpointer) {
  Hold& h = hold();
  h.decide = 0;
  if (!h.release)
    return G_SOURCE_REMOVE;
  if (accepted() || h.asked)
    give_back();
  else
    h.asked = ask_at_release();
  return G_SOURCE_REMOVE;
}

std::optional<Release> first_button_release(const XEvent& event) {
  Hold& h = hold();
  if (event.type == ButtonRelease && event.xbutton.button == 1)
    return Release{event.xbutton.x_root, event.xbutton.y_root,
                   static_cast<guint32>(event.xbutton.time)};
  if (event.type != GenericEvent || event.xcookie.extension != h.xi_opcode ||
      event.xcookie.evtype != XI_ButtonRelease || event.xcookie.data == nullptr)
    return std::nullopt;
  const auto* device = static_cast<const XIDeviceEvent*>(event.xcookie.data);
  if (device->detail != 1)
    return std::nullopt;
  return Release{static_cast<int>(device->root_x), static_cast<int>(device->root_y),
                 static_cast<guint32>(device->time)};
}

GdkFilterReturn on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer) {
  Hold& h = hold();
  const auto& event = *static_cast<const XEvent*>(xevent);
  if (h.drag == nullptr)
    return GDK_FILTER_CONTINUE;
  if (event.type == ClientMessage && event.xclient.message_type == h.status_atom) {
    if (h.release && h.decide == 0)
      h.decide = g_idle_add(on_status, nullptr);
    return GDK_FILTER_CONTINUE;
  }
  if (h.release)
    return GDK_FILTER_CONTINUE;
  std::optional<Release> release = first_button_release(event);
  if (!release || accepted() || gdk_drag_context_get_dest_window(h.drag) == nullptr)
    return GDK_FILTER_CONTINUE;
  h.release = release;
  h.asked = ask_at_release();
  h.deadline = g_timeout_add(kAnswerDeadlineMs, on_deadline, nullptr);
  return GDK_FILTER_REMOVE;
}

void start_filtering() {
  Hold& h = hold();
  if (h.filtering)
    return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &h.xi_opcode, &event, &error))
    h.xi_opcode = -1;
  h.status_atom = XInternAtom(display, "XdndStatus", 0);
  gdk_window_add_filter(nullptr, on_x_event, nullptr);
  h.filtering = true;
}

}  // namespace

void drag_out_began(GdkDragContext* drag) {
  drag_out_ended();
  start_filtering();
  hold().drag = GDK_DRAG_CONTEXT(g_object_ref(drag));
}

void drag_out_ended() {
  Hold& h = hold();
  forget_release();
  if (h.drag != nullptr)
    g_object_unref(std::exchange(h.drag, nullptr));
}

}  // namespace pellora::native
