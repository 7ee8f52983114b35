// The mouse wheel: the platform's programs know only scroll bars, so a notch of the wheel
// becomes the messages a click on a scroll bar's arrow sends.
#pragma once

#include "driver/driver.h"

namespace win16::user {

// Lines a notch moves: today's desktops move about three text lines; two keep a picture view,
// whose line is a quarter of the window, from jumping most of a page at once.
inline constexpr int kWheelLinesPerNotch = 2;

// Sends WM_VSCROLL / WM_HSCROLL (SB_LINEUP / SB_LINEDOWN, then SB_ENDSCROLL) to the window
// under the pointer that shows the matching scroll bar, or to its nearest ancestor that does.
// Shift turns the wheel sideways.
void wheel_event(const driver::Event& e);

}  // namespace win16::user
