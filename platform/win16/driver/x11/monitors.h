// The monitors of the X screen, as RandR 1.5 lists them (xrandr --listmonitors), and the part of
// the screen the desktop's panels leave to windows.
#pragma once

#include <vector>

#include "driver.h"
#include "x11/connection.h"

namespace win16::driver::x11 {

// The monitors clipped to the screen, the primary first; the whole screen when the server has no
// RandR or lists no monitor.
std::vector<Rect> monitor_rects(const Connection& connection);

// The current desktop's work area as the window manager announces it (_NET_WORKAREA), clipped to
// the screen; the whole screen without one.
Rect desktop_work_area(const Connection& connection);

}  // namespace win16::driver::x11
