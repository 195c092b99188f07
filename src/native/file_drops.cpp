/*
 * Follows a drag of files over a web view through GTK's signals and reports it to the page as
 * "over", "leave" and "drop" events. A drop takes two steps: on_drop requests the data, and
 * on_data turns the received URIs into paths, stores them as the pending drop and sends the page a
 * ticket in their place. The page's side later trades that ticket for the paths through take_drop.
 * The handlers share one DropState, which lets a drop cancel the leave that GTK sends ahead of it.
 */
#include "native/file_drops.h"

#include <cmath>
#include <vector>

#include "base/json.h"
#include "native/desktop_state.h"
#include "native/drag_source.h"
#include "native/drop_ticket.h"

namespace pellora::native {
namespace {

// Main thread only: the one pending drop and the leave that a drop may still cancel.
struct DropState {
  PendingDrop pending;
  guint leave_source = 0;
  // True from on_drop's request until on_data receives the answer; it marks the data as ours.
  bool dropping = false;
};

DropState& drops() {
  static DropState state;
  return state;
}

// The ticket's phase script takes its values as arguments, never as script text.
constexpr const char* kDispatch =
    "window.dispatchEvent(new CustomEvent('pellora-file-drag', {detail: {phase, x, y, ticket}}))";

void deliver(WebKitWebView* view, const char* phase, gint x, gint y, const std::string& ticket) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&args, "{sv}", "phase", g_variant_new_string(phase));
  g_variant_builder_add(&args, "{sv}", "x", g_variant_new_int32(x));
  g_variant_builder_add(&args, "{sv}", "y", g_variant_new_int32(y));
  g_variant_builder_add(&args, "{sv}", "ticket", g_variant_new_string(ticket.c_str()));
  webkit_web_view_call_async_javascript_function(view, kDispatch, -1, g_variant_builder_end(&args),
                                                 nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A null target list stands for the view's own, which install_drop limits to URI targets, so text
// or an image without a URI list does not match.
bool carries_files(GtkWidget* widget, GdkDragContext* context) {
  return gtk_drag_dest_find_target(widget, context, nullptr) != GDK_NONE;
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer) {
  GtkWidget* source = gtk_drag_get_source_widget(context);
  // Files dragged out of a note are never taken back in.
  if (source == drag_source()) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  }
  // A drag from inside the page (selected text) stays the web view's own.
  if (source != nullptr)
    return FALSE;
  // The source must offer copying: a drag that allows only a move is refused with an empty action,
  // and the page hears nothing of it.
  if (!carries_files(widget, context) ||
      (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) == 0) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return TRUE;
  }
  DropState& state = drops();
  // The pointer is back before the delayed leave has run; without this the page would get "leave"
  // after the new "over".
  if (state.leave_source != 0) {
    g_source_remove(state.leave_source);
    state.leave_source = 0;
  }
  deliver(WEBKIT_WEB_VIEW(widget), "over", x, y, "");
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  if (gtk_drag_get_source_widget(context) != nullptr)
    return;
  // GTK sends "leave" just before a drop: wait a turn, so that a drop can take its place.
  DropState& state = drops();
  if (state.leave_source != 0)
    g_source_remove(state.leave_source);
  // For a drop the signals come as leave, then drop: on_drop removes this idle call, and the page
  // sees "over" followed by "drop" with no "leave" between them.
  state.leave_source = g_idle_add(
      [](gpointer data) -> gboolean {
        DropState& s = drops();
        // The source ends with this call, so its id is cleared first, or a later handler would try
        // to remove a source that no longer exists.
        s.leave_source = 0;
        if (!s.dropping)
          deliver(WEBKIT_WEB_VIEW(data), "leave", 0, 0, "");
        return G_SOURCE_REMOVE;
      },
      widget);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
  GtkWidget* source = gtk_drag_get_source_widget(context);
  if (source == drag_source()) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  if (source != nullptr)
    return FALSE;
  DropState& state = drops();
  if (state.leave_source != 0) {
    g_source_remove(state.leave_source);
    state.leave_source = 0;
  }
  GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
  if (target == GDK_NONE) {
    // Not a list of files: the page still hears of the drop, with a ticket worth nothing.
    deliver(WEBKIT_WEB_VIEW(widget), "drop", x, y,
            state.pending.replace(std::nullopt, g_get_monotonic_time()));
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  // Set before the request, because on_data ignores data that arrives while this is false.
  state.dropping = true;
  gtk_drag_get_data(widget, context, target, time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
             guint, guint time, gpointer) {
  DropState& state = drops();
  // Not requested by on_drop, so it is left to the view's other handlers.
  if (!state.dropping)
    return;
  state.dropping = false;
  // Keeps the handlers that would run after this one from processing the same data a second time.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> uris;
  if (gchar** list = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = list; *uri != nullptr; ++uri)
      uris.emplace_back(*uri);
    g_strfreev(list);
  }
  std::optional<std::string> paths = dropped_paths(uris);
  const bool accepted = paths.has_value();
  const std::string ticket = state.pending.replace(std::move(paths), g_get_monotonic_time());
  // The page hears of the drop even when the paths were refused, so it can end its drag display
  // either way.
  deliver(WEBKIT_WEB_VIEW(widget), "drop", x, y, ticket);
  // The third argument stays FALSE so that the source is never told to delete its files.
  gtk_drag_finish(context, accepted, FALSE, time);
}

// Zero means no press, which makes drag_out refuse. FALSE lets the release travel on to the page.
gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button == 1)
    static_cast<Window*>(data)->press_time = 0;
  return FALSE;
}

}  // namespace

// Meant to run once per view: each call connects the handlers again, and a second set would report
// every event twice.
Status install_drop(Desktop& desktop, std::string_view label) {
  Window* window = desktop.state().find(label);
  if (window == nullptr)
    return fail("没有窗口 " + std::string(label));
  GtkWidget* view = GTK_WIDGET(window->view);
  window->press_time = 0;
  // With no default behaviour GTK answers nothing by itself, so the handlers must set the drag
  // status and finish each drop.
  gtk_drag_dest_set(view, static_cast<GtkDestDefaults>(0), nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(view);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), nullptr);
  // The handler holds this plain pointer, so the Window must stay at its address for as long as
  // the view can emit the signal.
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_release), window);
  return {};
}

// Reads the same monotonic clock that stamped the drop, so a change of the system time does not
// alter a ticket's life.
std::optional<std::string> take_drop(std::string_view ticket) {
  return drops().pending.take(ticket, g_get_monotonic_time());
}

}  // namespace pellora::native
