// Every X header the driver uses, included in one place. X.h names two event types and a query
// class with macros (FocusIn, FocusOut, CursorShape) that clash with the driver interface's names;
// they are kept here as constants and the macros removed. Include this instead of <X11/...>.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace win16::driver::x11 {
constexpr int kFocusInEvent = FocusIn;
constexpr int kFocusOutEvent = FocusOut;
}  // namespace win16::driver::x11

#undef FocusIn
#undef FocusOut
#undef CursorShape
