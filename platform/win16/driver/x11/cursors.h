// X cursors for the driver's cursor shapes: the standard ones from the cursor font, a custom one
// from its ARGB image through Xcursor (which falls back to a two-colour cursor on servers without
// RENDER). The last custom cursor is kept, as programs set the same cursor on every mouse move.
#pragma once

#include <map>
#include <optional>

#include "driver.h"
#include "x11/xlib.h"

namespace win16::driver::x11 {

class Cursors {
public:
    explicit Cursors(Display* display);
    ~Cursors();
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;

    // The X cursor for a shape; a Custom shape without a usable image is the arrow.
    Cursor get(CursorShape shape, const CursorImage* custom);

private:
    Cursor standard(CursorShape shape);
    Cursor custom(const CursorImage& image);

    Display* display_;
    std::map<CursorShape, Cursor> standard_;
    std::optional<CursorImage> custom_image_;
    Cursor custom_cursor_ = 0;
};

}  // namespace win16::driver::x11
