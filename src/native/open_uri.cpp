/*
 * Starts the default application through GIO and turns a GError, or a failure without one, into a
 * Status.
 */
#include "native/open_uri.h"

#include <gio/gio.h>

namespace pellora::native {

Status open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
    return {};
  std::string text = error != nullptr ? error->message : "no application for this address";
  g_clear_error(&error);
  return fail(text);
}

}  // namespace pellora::native
