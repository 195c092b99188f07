// Host events to pages: window.__pelloraEvent?.(name, payload), with name and payload passed
// as arguments, so that no payload ever becomes script text.
#include "native/desktop_state.h"

namespace pellora::native {

namespace {
constexpr const char* kDeliver = "window.__pelloraEvent?.(name, payload)";
}  // namespace

void deliver_event(WebKitWebView* view, const std::string& name, const std::string& payload) {
  // A view that was never asked to load has no page to hear it, and running script there
  // would make one.
  if (!webkit_web_view_get_uri(view))
    return;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&args, "{sv}", "name", g_variant_new_string(name.c_str()));
  g_variant_builder_add(&args, "{sv}", "payload",
                        g_variant_new_take_string(g_strndup(payload.data(), payload.size())));
  webkit_web_view_call_async_javascript_function(view, kDeliver, -1, g_variant_builder_end(&args),
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Desktop::emit(std::string_view name, std::string payload) {
  post([state = state_.get(), alive = std::weak_ptr(state_->alive), name = std::string(name),
        payload = std::move(payload)] {
    if (alive.expired())
      return;
    for (const auto& [label, window] : state->windows)
      deliver_event(window->view, name, payload);
  });
}

void Desktop::emit_to(std::string_view label, std::string_view name, std::string payload) {
  post([state = state_.get(), alive = std::weak_ptr(state_->alive), label = std::string(label),
        name = std::string(name), payload = std::move(payload)] {
    if (alive.expired())
      return;
    if (Window* w = state->find(label))
      deliver_event(w->view, name, payload);
  });
}

Status Desktop::emit_now(std::string_view label, std::string_view name, std::string payload) {
  Window* w = state_->find(label);
  if (!w)
    return fail(kWindowClosed);
  if (w->page_ended)
    return fail(kPageEnded);
  if (!w->loaded)
    return fail(kPageNotLoaded);
  deliver_event(w->view, std::string(name), payload);
  return {};
}

}  // namespace pellora::native
