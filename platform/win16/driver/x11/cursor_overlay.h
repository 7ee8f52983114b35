// Draws the pointer's image into a screen read, as the screen shows it to the user.
#pragma once

#include <cstdint>
#include <optional>

#include "driver.h"
#include "x11/xlib.h"

namespace win16::driver::x11 {

// The cursor the server shows now and where its hot spot is, from XFixes; nothing when XFixes is
// missing or the image is absurdly large. XFixes hands pixels as unsigned long (64-bit here) with
// premultiplied ARGB in the low 32 bits: they are repacked.
struct ScreenCursor {
    CursorImage shape;
    Point position;  // of the hot spot, screen coordinates
};
std::optional<ScreenCursor> current_cursor(Display* display);

// Blends a premultiplied ARGB cursor over out, the pixels of the screen rectangle target (row
// stride target.width()). Only pixels inside clip (screen coordinates) are touched.
void draw_cursor(const ScreenCursor& cursor, Rect target, Rect clip, uint32_t* out);

}  // namespace win16::driver::x11
