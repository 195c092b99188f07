// Screen, theme and stacking changes, each reported at once and once more after a quiet spell.
#include "native/desktop_state.h"
#include "native/watch.h"
#include "native/x11.h"

namespace pellora::native {
namespace {

constexpr guint kTrailingMs = 450;

struct Watch {
  bool on = false;
  std::function<void(bool)> changed;
  std::uint64_t generation = 0;  // moves with every change and with unwatch
  std::vector<std::pair<gpointer, gulong>> handlers;
  GdkWindow* root = nullptr;
  unsigned long followed = 0;
};

// The signal and filter callbacks are connected with null user data and find the watch here.
Watch& state() {
  static Watch w;
  return w;
}

// The generation it was armed with travels in the pointer itself, so nothing needs freeing. A
// newer delivery or unwatch() has moved the counter on by then, which turns this call into a
// no-op.
gboolean trailing(gpointer data) {
  const auto generation = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
  Watch& w = state();
  if (w.on && w.generation == generation && w.changed)
    w.changed(false);
  return G_SOURCE_REMOVE;
}

gboolean deliver(gpointer data) {
  Watch& w = state();
  if (!w.on)
    return G_SOURCE_REMOVE;
  auto changed = w.changed;  // the callback may unwatch
  changed(data != nullptr);
  // After an unwatch() inside the callback no timer may be armed.
  if (!w.on)
    return G_SOURCE_REMOVE;
  // Changes delivered at 0, 200 and 300 ms arm three timers: those due at 450 and 650 find a newer
  // generation, and only the one due at 750 calls changed(false).
  const std::uint64_t generation = ++w.generation;
  g_timeout_add(kTrailingMs, trailing,
                reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(generation)));
  return G_SOURCE_REMOVE;
}

// A change is handled in a step of its own on the main loop, never inside whatever work of ours
// (a hide, a restack) made the desktop report it.
void report(bool immediate) {
  if (state().on)
    g_idle_add_full(G_PRIORITY_DEFAULT, deliver, immediate ? GINT_TO_POINTER(1) : nullptr, nullptr);
}

void on_screen(GdkScreen*, gpointer) {
  report(true);
}
void on_setting(GObject*, GParamSpec*, gpointer) {
  report(true);
}

GdkFilterReturn on_root(GdkXEvent* xevent, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type != PropertyNotify)
    return GDK_FILTER_CONTINUE;
  Display* display = event->xproperty.display;
  // Created if absent, so the atoms match even when a window manager first uses the names later;
  // being static, they are looked up once, not per event.
  static const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", 0);
  static const Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", 0);
  if (event->xproperty.atom == active || event->xproperty.atom == stacking)
    report(false);
  return GDK_FILTER_CONTINUE;
}

// Every event passes here, a foreign window's included.
GdkFilterReturn on_any(GdkXEvent* xevent, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(xevent);
  Watch& w = state();
  if (event->type == ConfigureNotify && w.followed != 0 && event->xconfigure.window == w.followed)
    report(false);
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void follow(std::uint32_t window) {
  Watch& w = state();
  if (!w.on || window == w.followed)
    return;
  GdkDisplay* gdk = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk);
  // The window belongs to another program and may be gone by now; without the trap the resulting
  // BadWindow error would end this process.
  gdk_x11_display_error_trap_push(gdk);
  if (w.followed != 0)
    XSelectInput(display, w.followed, 0);
  XSelectInput(display, window, StructureNotifyMask);
  gdk_x11_display_error_trap_pop_ignored(gdk);
  w.followed = window;
}

void watch(std::function<void(bool)> changed) {
  Watch& w = state();
  // A second watch() changes nothing: the first callback stays until unwatch().
  if (w.on)
    return;
  w.on = true;
  w.changed = std::move(changed);
  GdkScreen* screen = gdk_screen_get_default();
  for (const char* signal : {"monitors-changed", "size-changed"})
    w.handlers.emplace_back(screen,
                            g_signal_connect(screen, signal, G_CALLBACK(on_screen), nullptr));
  GtkSettings* settings = gtk_settings_get_default();
  for (const char* name : {"notify::gtk-theme-name", "notify::gtk-application-prefer-dark-theme",
                           "notify::gtk-enable-animations"}) {
    w.handlers.emplace_back(settings,
                            g_signal_connect(settings, name, G_CALLBACK(on_setting), nullptr));
  }
  w.root = gdk_get_default_root_window();
  // Setting the events replaces the whole mask, so the property bit is added to what GDK already
  // selects on the root window; on_root depends on it.
  gdk_window_set_events(
      w.root, static_cast<GdkEventMask>(gdk_window_get_events(w.root) | GDK_PROPERTY_CHANGE_MASK));
  gdk_window_add_filter(w.root, on_root, nullptr);
  gdk_window_add_filter(nullptr, on_any, nullptr);
}

void unwatch() {
  Watch& w = state();
  // Comes before the check, so that the frame clock stops even when no watch is installed.
  stop_clock();
  if (!w.on)
    return;
  for (auto [object, handler] : w.handlers)
    g_signal_handler_disconnect(object, handler);
  w.handlers.clear();
  if (w.root)
    gdk_window_remove_filter(w.root, on_root, nullptr);
  gdk_window_remove_filter(nullptr, on_any, nullptr);
  if (w.followed != 0) {
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_x11_display_error_trap_push(gdk);
    XSelectInput(GDK_DISPLAY_XDISPLAY(gdk), w.followed, 0);
    gdk_x11_display_error_trap_pop_ignored(gdk);
    w.followed = 0;
  }
  w.root = nullptr;
  w.on = false;
  w.changed = nullptr;
  // The counter is never reset, so a trailing timer still pending stays dead even if watch()
  // installs a new callback before it fires.
  ++w.generation;
}

}  // namespace pellora::native
