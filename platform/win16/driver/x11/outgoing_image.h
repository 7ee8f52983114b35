// Pixels of the layer (0x00RRGGBB) made ready for XPutImage in the server's format. When the
// server takes 32-bit XRGB words in our byte order, as nearly every server does, the caller's
// pixels are sent as they are; otherwise the area is converted into a buffer of its own.
#pragma once

#include "x11/xlib.h"

#include <vector>

#include "driver.h"

namespace win16::driver::x11 {

class OutgoingImage {
public:
    // area lies inside source (the caller clips it).
    OutgoingImage(Display* display, Visual* visual, int depth, PixelView source, Rect area);
    ~OutgoingImage();
    OutgoingImage(const OutgoingImage&) = delete;
    OutgoingImage& operator=(const OutgoingImage&) = delete;

    bool ok() const { return image_ != nullptr; }
    // Puts the area at (x, y) of the drawable.
    // False when the image could not be made (no memory for the converted pixels).
    bool put(Drawable drawable, GC gc, int x, int y) const;

private:
    Display* display_;
    XImage* image_ = nullptr;
    int src_x_ = 0, src_y_ = 0;  // where the area starts inside image_
    int width_ = 0, height_ = 0;
    std::vector<char> converted_;
};

}  // namespace win16::driver::x11
