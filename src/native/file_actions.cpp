// The open panel and the actions on attached files: open with the default application, reveal
// in the file manager, drag out of the main view. Main thread only.
#include <gio/gio.h>

#include <vector>

#include "base/json.h"
#include "native/desktop_state.h"
#include "native/drag_source.h"
#include "native/file_drops.h"

namespace pellora::native {
namespace {

// Icons of files dragged out: 40 points square, each further one shifted by 3.
constexpr int kIconSize = 40;
constexpr int kIconStep = 3;
// Caps the drawing only: with ten files the icon shows eight sheets, while all ten URIs are still
// dragged.
constexpr int kMaxIconsShown = 8;
constexpr int kRevealTimeoutMs = 3000;

// All or nothing: one item that is not a string, or that cannot be made a URI (a relative path,
// for example), empties the whole answer, so no action ever runs on part of a selection. Text that
// is not a JSON array gives the same empty list, which file_action answers with false.
std::vector<std::string> uris_of(std::string_view json) {
  std::vector<std::string> uris;
  auto parsed = json::parse(json);
  if (!parsed || !parsed->is_array())
    return uris;
  for (const json::Value& item : parsed->as_array()) {
    if (!item.is_string())
      return {};
    gchar* uri = g_filename_to_uri(item.as_string().c_str(), nullptr, nullptr);
    if (uri == nullptr)
      return {};
    uris.emplace_back(uri);
    g_free(uri);
  }
  return uris;
}

// Main thread only: the files of the drag in progress.
std::vector<std::string>& dragged() {
  // Filled by drag_out before the drag begins, read by on_drag_get and emptied by on_drag_end. It
  // outlives the command that started the drag, because the drop target asks for the data later.
  static std::vector<std::string> uris;
  return uris;
}

// Runs when a drop target asks for the data, which may happen more than once in a drag, so the
// list is read here and not used up.
void on_drag_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  std::vector<gchar*> list;
  for (std::string& uri : dragged())
    list.push_back(uri.data());
  // GTK expects a null-terminated array. It copies the strings into the selection, so these
  // borrowed pointers need to hold only for the call.
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

// The drag took the pointer from the view mid-press, so the page never saw the release; hand
// it one, or the page waits for that button forever and ignores the next click.
void release_press(Window& window) {
  GtkWidget* view = GTK_WIDGET(window.view);
  GdkWindow* surface = gtk_widget_get_window(view);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  if (surface == nullptr || seat == nullptr)
    return;
  GdkDevice* pointer = gdk_seat_get_pointer(seat);
  GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
  // gdk_event_free drops a reference on the event's window, so the event must own one of its own.
  release->button.window = GDK_WINDOW(g_object_ref(surface));
  release->button.send_event = TRUE;
  release->button.time = GDK_CURRENT_TIME;
  release->button.button = 1;
  gdk_window_get_device_position_double(surface, pointer, &release->button.x, &release->button.y,
                                        nullptr);
  gdk_event_set_device(release, pointer);
  // Goes straight to the view's handlers, so on_release in the drop code sees this event as well
  // as the page.
  gtk_widget_event(view, release);
  gdk_event_free(release);
}

// Called at the end of a drag whether the files were dropped or the drag was cancelled. `data` is
// the drag source widget itself, which carries the Window that drag_out attached; the pointer is
// detached before use, so it serves one drag only.
void on_drag_end(GtkWidget*, GdkDragContext*, gpointer data) {
  dragged().clear();
  drag_out_ended();
  auto* window = static_cast<Window*>(g_object_get_data(G_OBJECT(data), "pellora-drag-from"));
  g_object_set_data(G_OBJECT(data), "pellora-drag-from", nullptr);
  if (window == nullptr)
    return;
  window->press_time = 0;
  release_press(*window);
}

// The surface is just large enough for the shifted icons: one file gives 40 + 3 * 0 = 40 pixels a
// side, three give 46, and eight or more give 40 + 3 * 7 = 61. The count must be at least 1, which
// file_action ensures by refusing an empty list. The caller owns the returned surface.
cairo_surface_t* drag_icon(std::size_t count) {
  const int shown = static_cast<int>(std::min<std::size_t>(count, kMaxIconsShown));
  const int side = kIconSize + kIconStep * (shown - 1);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  GdkPixbuf* icon = gtk_icon_theme_load_icon(theme, "text-x-generic", kIconSize,
                                             GTK_ICON_LOOKUP_FORCE_SIZE, nullptr);
  for (int k = 0; k < shown; ++k) {
    const double at = kIconStep * k;
    if (icon != nullptr) {
      gdk_cairo_set_source_pixbuf(cr, icon, at, at);
      cairo_paint(cr);
      continue;
    }
    // No icon theme: a plain sheet with a folded corner.
    cairo_rectangle(cr, at + 6, at + 2, kIconSize - 12, kIconSize - 4);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
    // Keeps the path after filling, so that the stroke below can outline the same rectangle.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.47, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (icon != nullptr)
    g_object_unref(icon);
  cairo_destroy(cr);
  // The pointer holds the first icon's centre.
  cairo_surface_set_device_offset(surface, -kIconSize / 2.0, -kIconSize / 2.0);
  return surface;
}

// Asks the pointer device for its present state instead of relying on the recorded press, since
// the button may have been let go between the page's request and this call.
bool button_down(GtkWidget* view) {
  GdkWindow* window = gtk_widget_get_window(view);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (window == nullptr || pointer == nullptr)
    return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

bool drag_out(Window& window, std::vector<std::string> uris) {
  GtkWidget* view = GTK_WIDGET(window.view);
  // A drag needs a recorded press, made with button 1 and still held. When one of these is lacking
  // the press is forgotten too, so a stale one cannot start a later drag.
  if (!button_down(view) || window.press_time == 0 || window.press_button != 1) {
    window.press_time = 0;
    return false;
  }
  GtkWidget* source = drag_source();
  // The window and the URIs are in place before the drag begins, because the signal handlers
  // receive neither of them as arguments.
  g_object_set_data(G_OBJECT(source), "pellora-drag-from", &window);
  dragged() = std::move(uris);
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  // With no event and -1 for both coordinates, GTK starts from the pointer's current position. The
  // 1 is the button whose release ends the drag.
  GdkDragContext* context =
      gtk_drag_begin_with_coordinates(source, targets, GDK_ACTION_COPY, 1, nullptr, -1, -1);
  gtk_target_list_unref(targets);
  if (context == nullptr) {
    dragged().clear();
    return false;
  }
  drag_out_began(context);
  cairo_surface_t* icon = drag_icon(dragged().size());
  gtk_drag_set_icon_surface(context, icon);
  cairo_surface_destroy(icon);
  // True means that the drag has begun, not that anything took the files; the outcome comes later,
  // in on_drag_end.
  return true;
}

bool launch(const std::string& uri) {
  GError* error = nullptr;
  const bool done = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  g_clear_error(&error);
  return done;
}

// The file manager's own selection of the files, else their folder opened; false when the
// desktop has neither.
bool reveal(const std::vector<std::string>& uris) {
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    for (const std::string& uri : uris)
      g_variant_builder_add(&items, "s", uri.c_str());
    // Blocks the main thread for at most kRevealTimeoutMs. No service, an error and a timeout all
    // give a null answer and fall through to opening the folder. g_variant_new uses up the
    // builder, so it needs no clearing.
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, kRevealTimeoutMs, nullptr, nullptr);
    g_object_unref(bus);
    if (answer != nullptr) {
      g_variant_unref(answer);
      return true;
    }
  }
  GFile* file = g_file_new_for_uri(uris.front().c_str());
  GFile* folder = g_file_get_parent(file);
  g_object_unref(file);
  // The file system root has no parent, so there is nothing to open.
  if (folder == nullptr)
    return false;
  gchar* uri = g_file_get_uri(folder);
  g_object_unref(folder);
  const bool done = launch(uri);
  g_free(uri);
  return done;
}

}  // namespace

// Built on the first call and kept for the life of the process. Since it is the source of every
// drag that drag_out starts, the drop handlers recognise those drags by comparing against this
// pointer.
GtkWidget* drag_source() {
  static GtkWidget* source = [] {
    GtkWidget* widget = gtk_invisible_new();
    g_object_ref_sink(widget);
    gtk_widget_show(widget);
    g_signal_connect(widget, "drag-data-get", G_CALLBACK(on_drag_get), nullptr);
    g_signal_connect(widget, "drag-end", G_CALLBACK(on_drag_end), widget);
    return widget;
  }();
  return source;
}

std::optional<std::string> choose_files(Desktop& desktop, std::string_view label, bool single) {
  Window* owner = desktop.state().find(label);
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "选择文件", owner != nullptr ? GTK_WINDOW(owner->window) : nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, "打开", "取消");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(files, single ? FALSE : TRUE);
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // Runs a nested main loop until the panel closes, so other main thread work, posted calls
  // included, can run before this returns.
  const gint answer = gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser));
  // Starts as the cancelled answer; only an accepted panel changes it, to a JSON array or to none.
  std::optional<std::string> result = std::string();
  if (answer == GTK_RESPONSE_ACCEPT) {
    std::vector<std::string> uris;
    GSList* chosen = gtk_file_chooser_get_files(files);
    for (GSList* item = chosen; item != nullptr; item = item->next) {
      gchar* uri = g_file_get_uri(G_FILE(item->data));
      uris.emplace_back(uri);
      g_free(uri);
    }
    g_slist_free_full(chosen, g_object_unref);
    // The panel's choice has no count limit of its own; the command judges the count.
    json::Array paths;
    for (const std::string& uri : uris) {
      gchar* host = nullptr;
      gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
      const bool local = path != nullptr && host == nullptr;
      if (local)
        paths.emplace_back(std::string(path));
      g_free(host);
      g_free(path);
      // One item that is not local voids the whole choice instead of being skipped, and the check
      // after the loop then leaves the result at none.
      if (!local) {
        result.reset();
        break;
      }
    }
    if (result)
      result = json::write(json::Value(std::move(paths)));
  }
  g_object_unref(chooser);
  return result;
}

// `reveal_files` is tested first and wins when both flags are set; with neither, only the first
// file is opened. The label matters for a drag alone, so opening and revealing work even when no
// such window exists.
bool file_action(Desktop& desktop, std::string_view label, std::string_view json, bool drag,
                 bool reveal_files) {
  std::vector<std::string> uris = uris_of(json);
  if (uris.empty())
    return false;
  if (reveal_files)
    return reveal(uris);
  if (!drag)
    return launch(uris.front());
  Window* window = desktop.state().find(label);
  return window != nullptr && drag_out(*window, std::move(uris));
}

}  // namespace pellora::native
