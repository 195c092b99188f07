/*
 * Puts one handler in front of GTK's event dispatch and offers key presses to two registered
 * callbacks, first the quit key, then the logo presses. A press that a callback takes stops there;
 * every other event goes on to GTK. The callbacks live in one static record, which the registering
 * functions fill, and the first registration installs the handler.
 */
#include "native/key_watch.h"

#include <gtk/gtk.h>

#include "native/desktop_state.h"

namespace pellora::native {

namespace {

using LogoPress = std::function<bool(std::string_view, const Chord&)>;

struct Watches {
  std::function<bool()> quit;
  LogoPress logo;
  bool installed = false;
};

Watches& watches() {
  static Watches w;
  return w;
}

// Goes from the event's GDK window to its toplevel, from there to the widget stored as user data,
// and reads the label kept on that widget's toplevel. A missing widget or label gives an empty
// string.
std::string label_of(GdkWindow* window) {
  gpointer widget = nullptr;
  if (window)
    gdk_window_get_user_data(gdk_window_get_toplevel(window), &widget);
  const auto* label = widget
                          ? static_cast<const char*>(g_object_get_data(
                                G_OBJECT(gtk_widget_get_toplevel(GTK_WIDGET(widget))), kLabelKey))
                          : nullptr;
  return label ? label : "";
}

bool take_quit(const GdkEventKey& key) {
  // The mask drops NumLock, CapsLock and the mouse buttons, so they don't spoil the comparison,
  // while Ctrl+Shift+Q still fails it. Lowering the keyval lets Ctrl+Q work under CapsLock.
  auto state = key.state & gtk_accelerator_get_default_mod_mask();
  if (state != GDK_CONTROL_MASK || gdk_keyval_to_lower(key.keyval) != GDK_KEY_q)
    return false;
  // A copy: the handler may end the loop.
  auto quit = watches().quit;
  return quit && quit();
}

// The key's own name, without Shift or the lock keys: Super+Shift+1 is Digit1.
bool take_logo(const GdkEventKey& key) {
  if (!watches().logo || key.is_modifier || (key.state & (GDK_SUPER_MASK | GDK_HYPER_MASK)) == 0)
    return false;
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(key.window));
  if (!gdk_keymap_translate_keyboard_state(keymap, key.hardware_keycode, GdkModifierType(0),
                                           key.group, &keyval, nullptr, nullptr, nullptr))
    return false;
  // GDK keyvals have the values of X keysyms, so the result goes to code_for_keysym as it is.
  Chord chord{.shift = (key.state & GDK_SHIFT_MASK) != 0,
              .control = (key.state & GDK_CONTROL_MASK) != 0,
              .alt = (key.state & GDK_MOD1_MASK) != 0,
              .super = true,
              .code = code_for_keysym(keyval)};
  if (chord.code.empty())
    return false;
  auto logo = watches().logo;
  return logo(label_of(key.window), chord);
}

void on_event(GdkEvent* event, gpointer) {
  if (event->type == GDK_KEY_PRESS && (take_quit(event->key) || take_logo(event->key)))
    return;
  // This handler replaces GTK's own, so without this call no window would draw or react.
  gtk_main_do_event(event);
}

void install() {
  if (!watches().installed)
    gdk_event_handler_set(on_event, nullptr, nullptr);
  watches().installed = true;
}

}  // namespace

Status watch_quit_key(std::function<bool()> on_quit) {
  if (watches().quit)
    return fail("Duplicate quit key");
  watches().quit = std::move(on_quit);
  install();
  return {};
}

Status watch_logo_presses(LogoPress on_press) {
  if (watches().logo)
    return fail("Duplicate logo key watch");
  watches().logo = std::move(on_press);
  install();
  return {};
}

}  // namespace pellora::native
