#include "native/hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <gdk/gdk.h>

#include <array>

#include "native/x11.h"

namespace pellora::native {

struct HotKeys::Grab {
  unsigned keycode = 0;
  unsigned modifiers = 0;
  std::function<void()> on_press;
  bool down = false;             // between a press and its release: later presses are auto-repeat
  unsigned long last_press = 0;  // server time of the last press or repeat
};

namespace {

using Grabs = std::map<std::uint32_t, std::unique_ptr<HotKeys::Grab>>;

// Repeats follow each other faster than this. A release can go missing when the press moved
// the keyboard focus into one of our windows, which then takes it; a press after a longer
// pause is a new one.
constexpr unsigned long kRepeatGapMs = 1200;

Display* x_display() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

unsigned modifier_of(Display* display, KeySym keysym, unsigned fallback) {
  unsigned mask = XkbKeysymToModifiers(display, keysym);
  return mask != 0 ? mask : fallback;
}

struct Masks {
  unsigned alt;
  unsigned super;
  unsigned num_lock;
};

Masks masks(Display* display) {
  return {modifier_of(display, XK_Alt_L, Mod1Mask), modifier_of(display, XK_Super_L, Mod4Mask),
          modifier_of(display, XK_Num_Lock, Mod2Mask)};
}

unsigned chord_mask(const Chord& chord, const Masks& m) {
  return (chord.shift ? ShiftMask : 0u) | (chord.control ? ControlMask : 0u) |
         (chord.alt ? m.alt : 0u) | (chord.super ? m.super : 0u);
}

// The lock keys change the state bits of every press; each variant is grabbed.
std::array<unsigned, 4> variants(const Masks& m) {
  return {0u, LockMask, m.num_lock, LockMask | m.num_lock};
}

void ungrab(Display* display, unsigned keycode, unsigned modifiers) {
  Window root = DefaultRootWindow(display);
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  for (unsigned variant : variants(masks(display)))
    XUngrabKey(display, static_cast<int>(keycode), modifiers | variant, root);
  XSync(display, 0);
  gdk_x11_display_error_trap_pop_ignored(gdk);
}

// True when every variant was grabbed; a BadAccess anywhere means another client holds it.
bool grab_all(Display* display, unsigned keycode, unsigned modifiers) {
  Window root = DefaultRootWindow(display);
  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  for (unsigned variant : variants(masks(display))) {
    XGrabKey(display, static_cast<int>(keycode), modifiers | variant, root, 0, GrabModeAsync,
             GrabModeAsync);
  }
  XSync(display, 0);
  if (gdk_x11_display_error_trap_pop(gdk) == 0)
    return true;
  ungrab(display, keycode, modifiers);
  return false;
}

GdkFilterReturn filter(GdkXEvent* native_event, GdkEvent*, gpointer data) {
  auto* event = static_cast<XEvent*>(native_event);
  if (event->type != KeyPress && event->type != KeyRelease)
    return GDK_FILTER_CONTINUE;
  Display* display = event->xkey.display;
  Masks m = masks(display);
  unsigned relevant = ShiftMask | ControlMask | m.alt | m.super;
  auto& grabs = *static_cast<Grabs*>(data);
  for (auto& [id, grab] : grabs) {
    if (grab->keycode != event->xkey.keycode)
      continue;
    // The modifiers may be let go first: a release of the key itself ends the press.
    if (event->type == KeyRelease) {
      grab->down = false;
      continue;
    }
    if ((event->xkey.state & relevant) != grab->modifiers)
      continue;
    const unsigned long time = event->xkey.time;
    const bool repeat = grab->down && time - grab->last_press < kRepeatGapMs;
    grab->last_press = time;
    if (repeat)
      return GDK_FILTER_REMOVE;
    grab->down = true;
    // A copy: the handler may release this very grab.
    auto on_press = grab->on_press;
    if (on_press)
      on_press();
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

struct Target {
  unsigned keycode = 0;
  unsigned modifiers = 0;
};

std::expected<Target, HotKeys::Refusal> target(const Chord& chord) {
  Display* display = x_display();
  unsigned long keysym = keysym_for_code(chord.code);
  KeyCode keycode = keysym == 0 ? 0 : XKeysymToKeycode(display, keysym);
  if (keycode == 0)
    return std::unexpected(HotKeys::Refusal::no_key);
  return Target{keycode, chord_mask(chord, masks(display))};
}

}  // namespace

HotKeys::HotKeys() {
  // Held keys then repeat as presses alone, which the filter drops until the release.
  XkbSetDetectableAutoRepeat(x_display(), 1, nullptr);
  gdk_window_add_filter(nullptr, filter, &grabs_);
}

HotKeys::~HotKeys() {
  gdk_window_remove_filter(nullptr, filter, &grabs_);
  for (auto& [id, grab] : grabs_)
    ungrab(x_display(), grab->keycode, grab->modifiers);
}

std::expected<bool, HotKeys::Refusal> HotKeys::probe(const Chord& chord) {
  auto at = target(chord);
  if (!at)
    return std::unexpected(at.error());
  Display* display = x_display();
  if (!grab_all(display, at->keycode, at->modifiers))
    return false;
  ungrab(display, at->keycode, at->modifiers);
  return true;
}

HotKeys::Grabbed HotKeys::grab(const Chord& chord, std::function<void()> on_press) {
  auto at = target(chord);
  if (!at)
    return std::unexpected(at.error());
  if (!grab_all(x_display(), at->keycode, at->modifiers))
    return std::unexpected(Refusal::taken);
  auto grab = std::make_unique<Grab>();
  grab->keycode = at->keycode;
  grab->modifiers = at->modifiers;
  grab->on_press = std::move(on_press);
  std::uint32_t id = next_id_++;
  grabs_.emplace(id, std::move(grab));
  return id;
}

bool HotKeys::release(std::uint32_t id) {
  auto it = grabs_.find(id);
  if (it == grabs_.end())
    return false;
  ungrab(x_display(), it->second->keycode, it->second->modifiers);
  grabs_.erase(it);
  return true;
}

}  // namespace pellora::native
