// Internal to native/: the XInput 2 extension's header beside x11.h. The header needs Xlib's
// `Status` and `Bool` macros, which x11.h drops; they are lent for its length only.
#pragma once

#include "native/x11.h"

#define Status int
#define Bool int
#include <X11/extensions/XInput2.h>
#undef Status
#undef Bool
