// The Windows 3.1 push button, drawn the same way by the BUTTON control and the message box.
#pragma once

#include <string_view>

#include "win16.h"

namespace win16::user {

struct PushButtonLook {
    bool is_default = false;  // the thicker outline of the button Enter presses
    bool focused = false;     // a dotted rectangle around the label
    bool pressed = false;     // sunken: shadow on the top and left, the label moved down-right
    bool disabled = false;    // gray label
};

// Draws the button over rect with the DC's current font. The four corner pixels are left as they
// are: the outline has cut corners, through which the background shows.
void draw_push_button(HDC dc, const RECT& rect, std::string_view label, const PushButtonLook& look);

// The dotted focus rectangle of Windows 3.1: every other pixel black along the edges of rect.
void draw_focus_dots(HDC dc, const RECT& rect);

}  // namespace win16::user
