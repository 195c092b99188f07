// Test runs only: a WebDriver session may attach through the inspector server that WebKit
// opens when WEBKIT_INSPECTOR_SERVER is set. It drives the existing views: a request for a new
// view is answered with the first one.
#include "native/desktop_state.h"

namespace pellora::native {

namespace {

WebKitWebView* existing_view(WebKitAutomationSession*, gpointer data) {
  auto* state = static_cast<Desktop::State*>(data);
  return state->first_view;
}

void on_automation(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Pellora");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(existing_view), data);
}

}  // namespace

void allow_automation(Desktop::State& state) {
  webkit_web_context_set_automation_allowed(state.context, TRUE);
  g_signal_connect(state.context, "automation-started", G_CALLBACK(on_automation), &state);
}

}  // namespace pellora::native
