// Another program for the end-to-end tests: a window whose button drags the files named on the
// command line, and whose label shows what was dropped on it ("dropped: <uris>"). While a drag
// is over the label its title says "file source: over", set only after the label has answered
// the drag's source, so that a release made after the title is seen reaches the source behind
// the answer that the drop is taken. With "--answer-late" first, the label answers each position
// of a drag only 300 ms after it came, as a busy program does, and the title says "file source:
// asked" from the position's arrival until then.
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> uris;

void on_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<gchar*> list;
  for (std::string& uri : uris)
    list.push_back(uri.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

void on_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                 guint time, gpointer label) {
  std::string text = "dropped:";
  if (gchar** list = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = list; *uri != nullptr; ++uri)
      text += std::string(" ") + *uri;
    g_strfreev(list);
  }
  gtk_label_set_text(GTK_LABEL(label), text.c_str());
  gtk_window_set_title(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(label))), text.c_str());
  gtk_drag_finish(context, TRUE, FALSE, time);
}

// Runs after the label's default handler has sent its answer to the position, so the title
// change reaches the X server behind that answer.
gboolean on_motion(GtkWidget* label, GdkDragContext*, gint, gint, guint, gpointer) {
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(label));
  if (!g_str_has_prefix(gtk_window_get_title(window), "dropped:"))
    gtk_window_set_title(window, "file source: over");
  return FALSE;
}

constexpr guint kLateMs = 300;

struct Late {
  GtkWidget* label;
  GdkDragContext* context;
  guint time;
};

gboolean answer_late(gpointer data) {
  auto* late = static_cast<Late*>(data);
  gdk_drag_status(late->context, GDK_ACTION_COPY, late->time);
  on_motion(late->label, late->context, 0, 0, late->time, nullptr);
  g_object_unref(late->context);
  delete late;
  return G_SOURCE_REMOVE;
}

gboolean on_motion_late(GtkWidget* label, GdkDragContext* context, gint, gint, guint time,
                        gpointer) {
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(label));
  if (!g_str_has_prefix(gtk_window_get_title(window), "dropped:"))
    gtk_window_set_title(window, "file source: asked");
  g_timeout_add(kLateMs, answer_late,
                new Late{label, GDK_DRAG_CONTEXT(g_object_ref(context)), time});
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool late = argc > 1 && std::string(argv[1]) == "--answer-late";
  for (int i = late ? 2 : 1; i < argc; ++i) {
    gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
    if (uri != nullptr)
      uris.emplace_back(uri);
    g_free(uri);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "file source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 160);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* button = gtk_button_new_with_label("drag these files");
  GtkWidget* label = gtk_label_new("drop here");
  gtk_box_pack_start(GTK_BOX(box), button, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(button);
  g_signal_connect(button, "drag-data-get", G_CALLBACK(on_get), nullptr);
  // Late answers are this program's own, so the toolkit doesn't answer motions for it.
  const auto flags = late ? GtkDestDefaults(GTK_DEST_DEFAULT_DROP | GTK_DEST_DEFAULT_HIGHLIGHT)
                          : GTK_DEST_DEFAULT_ALL;
  gtk_drag_dest_set(label, flags, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(label);
  g_signal_connect(label, "drag-motion", G_CALLBACK(late ? on_motion_late : on_motion), nullptr);
  g_signal_connect(label, "drag-data-received", G_CALLBACK(on_received), label);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
