// The launch baseline: the least a WebKitGTK program does before a page runs script. One
// window, one web view, one inline page whose only script posts a message; the host writes
// "first-script" on standard output when it arrives and then idles until it is ended, so that
// its memory at rest can be read too.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><body><script>"
    "window.webkit.messageHandlers.first.postMessage(0);"
    "</script></body></html>";

void on_first(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::fputs("first-script\n", stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::first", G_CALLBACK(on_first), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "first");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 320);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
