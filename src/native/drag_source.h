// Internal to native/: the widget that drags files out of our views, made on first use, and
// the hold on the release that ends its drags.
#pragma once

#include <gtk/gtk.h>

namespace pellora::native {

GtkWidget* drag_source();

// The drag out in progress, from its start to its end (drag_release.cpp). Meanwhile a release
// that comes before the target under the pointer has answered is held until the target has
// answered the release's position, or until a deadline.
void drag_out_began(GdkDragContext* drag);
void drag_out_ended();

}  // namespace pellora::native
