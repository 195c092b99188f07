// ipc://localhost/<command>: the pages' command bridge. The caller is the web view that sent
// the request, never anything the page says; pages outside app://localhost get nothing.
#include <string>

#include "native/desktop_state.h"
#include "native/scheme_response.h"

namespace pellora::native {

namespace {

constexpr const char* kFailureType = "text/plain; charset=utf-8";

void answer(WebKitURISchemeRequest* request, shell::Answer a) {
  int status = a.kind == shell::Answer::Kind::failure ? 400 : 200;
  const char* type = a.kind == shell::Answer::Kind::json    ? "application/json"
                     : a.kind == shell::Answer::Kind::bytes ? "application/octet-stream"
                                                            : kFailureType;
  finish_request(request, status, type, std::move(a.body),
                 {{"Access-Control-Allow-Origin", kAppOrigin}});
}

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream)
    return body;
  char buffer[65536];
  for (;;) {
    gsize got = 0;
    if (!g_input_stream_read_all(stream, buffer, sizeof buffer, &got, nullptr, nullptr))
      break;
    body.append(buffer, got);
    // A short read marks the end of the body: 100000 bytes come as 65536 and then 34464, while
    // exactly 65536 take one more read that gets 0.
    if (got < sizeof buffer)
      break;
  }
  g_object_unref(stream);
  return body;
}

std::string header(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? value : "";
}

// The command key from the path: "/plugin:window%7Cminimize" -> "plugin:window|minimize".
std::string command_key(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A malformed escape makes the decoder return null, which becomes the empty key and meets the
  // same permission check as any other.
  char* decoded = g_uri_unescape_string(path && *path == '/' ? path + 1 : path, nullptr);
  std::string key = decoded ? decoded : "";
  g_free(decoded);
  return key;
}

bool local_page(WebKitWebView* view, WebKitURISchemeRequest* request) {
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  std::string origin = header(request, "Origin");
  return page && g_str_has_prefix(page, "app://localhost/") &&
         (origin.empty() || origin == kAppOrigin);
}

}  // namespace

void serve_command(Desktop::State& state, WebKitURISchemeRequest* request) {
  // The preflight that precedes a cross-origin POST of a type such as application/octet-stream. It
  // is answered before the grants are looked at and runs no command.
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "OPTIONS") == 0) {
    finish_request(request, 204, "text/plain", "",
                   {{"Access-Control-Allow-Origin", kAppOrigin},
                    {"Access-Control-Allow-Methods", "POST"},
                    {"Access-Control-Allow-Headers", "Content-Type"}});
    return;
  }
  std::string key = command_key(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  Window* window = state.find(view);
  // The window test comes first because the label is read from it, and both come before read_body,
  // so a refused request's body is not read.
  if (!window || !state.permissions.allows(key, window->label, local_page(view, request))) {
    answer(request, shell::Answer::failure(shell::refusal(key)));
    return;
  }
  std::string body = read_body(request);
  bool raw = header(request, "Content-Type").starts_with("application/octet-stream");
  if (key.starts_with("plugin:")) {
    // Answered before this handler returns, so it needs no extra reference on the request, unlike
    // a dispatched command.
    auto result = run_shell_command(state, *window, key, body);
    answer(request, result ? std::move(*result) : shell::Answer::failure(shell::not_found(key)));
    return;
  }
  // Keeps the request alive after this handler returns. The reference is dropped by the queued job
  // once it has answered, or below when dispatch returns false. So respond must run exactly once
  // for a call that dispatch accepts, and not at all for one it turns down.
  g_object_ref(request);
  // The answer may come from a worker; the request is finished on the main thread.
  auto respond = [request](shell::Answer a) {
    auto* job = new std::pair<WebKitURISchemeRequest*, shell::Answer>(request, std::move(a));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          auto* pending = static_cast<std::pair<WebKitURISchemeRequest*, shell::Answer>*>(data);
          answer(pending->first, std::move(pending->second));
          g_object_unref(pending->first);
          delete pending;
          return G_SOURCE_REMOVE;
        },
        job, nullptr);
  };
  shell::Call call{key, std::move(body), raw, {window->label}};
  if (!state.commands.dispatch(std::move(call), respond)) {
    answer(request, shell::Answer::failure(shell::not_found(key)));
    g_object_unref(request);
  }
}

}  // namespace pellora::native
