#include "native/termination.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace pellora::native {

namespace {

std::function<void()>& termination_handler() {
  static std::function<void()> handler;
  return handler;
}

std::function<void()>& quit_handler() {
  static std::function<void()> handler;
  return handler;
}

gboolean on_signal(gpointer) {
  // A copy: the handler may end the loop and with it the process.
  auto handler = termination_handler();
  if (handler)
    handler();
  return G_SOURCE_CONTINUE;
}

void on_event(GdkEvent* event, gpointer) {
  if (event->type == GDK_KEY_PRESS) {
    auto state = event->key.state & gtk_accelerator_get_default_mod_mask();
    guint key = gdk_keyval_to_lower(event->key.keyval);
    if (state == GDK_CONTROL_MASK && key == GDK_KEY_q && quit_handler()) {
      auto handler = quit_handler();
      handler();
      return;
    }
  }
  gtk_main_do_event(event);
}

}  // namespace

Status watch_termination(std::function<void()> on_request) {
  if (termination_handler())
    return fail("Duplicate termination guard");
  termination_handler() = std::move(on_request);
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(signal, on_signal, nullptr);
  return {};
}

Status watch_quit_key(std::function<void()> on_quit) {
  if (quit_handler())
    return fail("Duplicate quit key");
  quit_handler() = std::move(on_quit);
  gdk_event_handler_set(on_event, nullptr, nullptr);
  return {};
}

}  // namespace pellora::native
