/*
 * Hands out X cursors and owns them: standard shapes are created on first use and kept until
 * destruction, while a single custom cursor is replaced when a different image arrives. Callers
 * must not free what get() returns. An image that is unusable or fails to load ends as the arrow.
 */
#include "x11/cursors.h"

#include <algorithm>

namespace win16::driver::x11 {

namespace {

constexpr int kMaxCursorSide = 256;

bool same_image(const CursorImage& a, const CursorImage& b) {
    return a.hot_x == b.hot_x && a.hot_y == b.hot_y && a.image.width == b.image.width &&
           a.image.height == b.image.height && a.image.pixels == b.image.pixels;
}

// The pixel count must match exactly, since custom() copies the whole vector into a buffer of
// width * height pixels.
bool usable(const CursorImage& image) {
    return image.image.width > 0 && image.image.height > 0 && image.image.width <= kMaxCursorSide &&
           image.image.height <= kMaxCursorSide &&
           image.image.pixels.size() == static_cast<size_t>(image.image.width) * image.image.height;
}

}  // namespace

Cursors::Cursors(Display* display) : display_(display) {}

// Needs the display still open, so this object must go before the connection closes.
Cursors::~Cursors() {
    for (const auto& [shape, cursor] : standard_) XFreeCursor(display_, cursor);
    if (custom_cursor_) XFreeCursor(display_, custom_cursor_);
}

Cursor Cursors::get(CursorShape shape, const CursorImage* image) {
    if (shape == CursorShape::Custom) {
        if (image && usable(*image)) {
            if (const Cursor cursor = custom(*image)) return cursor;
        }
        return standard(CursorShape::Arrow);
    }
    return standard(shape);
}

Cursor Cursors::standard(CursorShape shape) {
    if (const auto it = standard_.find(shape); it != standard_.end()) return it->second;
    unsigned int glyph = XC_left_ptr;
    switch (shape) {
        case CursorShape::Cross: glyph = XC_crosshair; break;
        case CursorShape::Wait: glyph = XC_watch; break;
        case CursorShape::IBeam: glyph = XC_xterm; break;
        case CursorShape::Arrow:
        case CursorShape::Custom: glyph = XC_left_ptr; break;
    }
    const Cursor cursor = XCreateFontCursor(display_, glyph);
    standard_.emplace(shape, cursor);
    return cursor;
}

Cursor Cursors::custom(const CursorImage& image) {
    // Compared pixel by pixel, as equal images may come in different objects.
    if (custom_cursor_ && custom_image_ && same_image(*custom_image_, image)) return custom_cursor_;
    XcursorImage* x_image = XcursorImageCreate(image.image.width, image.image.height);
    if (!x_image) return 0;
    // A hot spot outside the image is pulled to its edge: 40 in a 32-wide image becomes 31, and a
    // negative one 0 rather than wrapping in the unsigned field.
    x_image->xhot = static_cast<XcursorDim>(std::clamp(image.hot_x, 0, image.image.width - 1));
    x_image->yhot = static_cast<XcursorDim>(std::clamp(image.hot_y, 0, image.image.height - 1));
    std::copy(image.image.pixels.begin(), image.image.pixels.end(), x_image->pixels);
    const Cursor cursor = XcursorImageLoadCursor(display_, x_image);
    XcursorImageDestroy(x_image);
    // On failure the previous cursor and its image stay as a matching pair.
    if (!cursor) return 0;
    // The previous custom cursor may still be in use by a window: the server keeps it alive
    // until nothing refers to it.
    if (custom_cursor_) XFreeCursor(display_, custom_cursor_);
    custom_cursor_ = cursor;
    custom_image_ = image;
    return cursor;
}

}  // namespace win16::driver::x11
