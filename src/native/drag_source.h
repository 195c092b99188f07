// Internal to native/: the widget that drags files out of our views, made on first use.
#pragma once

#include <gtk/gtk.h>

namespace pellora::native {

GtkWidget* drag_source();

}  // namespace pellora::native
