// Whether the X server is XWayland inside a Wayland session. There the root window does not hold
// what the user sees (native Wayland windows are not on it at all, and the compositor draws the
// rest): the screen has to be asked of the compositor instead.
#pragma once

#include "x11/connection.h"

namespace win16::driver::x11 {

// WAYLAND_DISPLAY is set and the server's outputs are XWayland's (RandR names them XWAYLANDn).
// A plain X server run inside a Wayland session (a nested Xvfb, say) is read as any X server.
bool is_xwayland_session(const Connection& connection);

}  // namespace win16::driver::x11
