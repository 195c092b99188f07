#include "native/termination.h"

#include <glib-unix.h>

#include <csignal>

namespace pellora::native {

namespace {

std::function<void()>& termination_handler() {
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

}  // namespace

Status watch_termination(std::function<void()> on_request) {
  if (termination_handler())
    return fail("Duplicate termination guard");
  termination_handler() = std::move(on_request);
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(signal, on_signal, nullptr);
  return {};
}

}  // namespace pellora::native
