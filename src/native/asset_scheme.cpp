// app://localhost: the embedded front end. HTML pages carry the security policy with the
// script hashes; every other host of the scheme is refused.
#include <string>

#include "native/desktop_state.h"
#include "native/scheme_response.h"

namespace pellora::native {

void serve_asset(Desktop::State& state, WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  std::string path = uri ? g_uri_get_path(uri) : "";
  int port = uri ? g_uri_get_port(uri) : -1;
  if (uri)
    g_uri_unref(uri);
  if (host != "localhost" || port != -1) {
    finish_request(request, 404, "text/plain; charset=utf-8", "not found");
    return;
  }
  auto served = state.assets.serve(path);
  if (!served) {
    finish_request(request, 404, "text/plain; charset=utf-8", "not found");
    return;
  }
  if (served->type == "text/html") {
    std::string policy = shell::page_policy(state.options.policy, state.assets.script_hashes());
    finish_request(request, 200, "text/html; charset=utf-8", std::move(served->bytes),
                   {{"Content-Security-Policy", policy}, {"Cache-Control", "no-store"}});
    return;
  }
  finish_request(request, 200, served->type.c_str(), std::move(served->bytes));
}

}  // namespace pellora::native
