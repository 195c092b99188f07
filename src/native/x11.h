// Internal to native/: GDK's X11 calls, without the X11 macros that collide with our names.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#undef Status
#undef None
#undef Bool
#undef True
#undef False
