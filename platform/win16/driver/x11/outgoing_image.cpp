/*
 * Prepares a rectangle of 32-bit pixels for XPutImage, without copying when the visual's layout
 * already matches and through a converted buffer otherwise. In the first case the image borrows
 * the caller's pixels, so they must stay valid until the last put.
 */
#include "x11/outgoing_image.h"


#include "x11/pixel_format.h"

namespace win16::driver::x11 {

namespace {

// An XImage over memory we own: Xlib must not free the data.
void destroy_header(XImage* image) {
    // XDestroyImage also frees the data it finds, so the pointer is cleared first; the pixels
    // belong to the caller or to converted_.
    if (!image) return;
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace

OutgoingImage::OutgoingImage(Display* display, Visual* visual, int depth, PixelView source, Rect area)
    : display_(display), width_(area.width()), height_(area.height()) {
    if (!source.pixels || area.empty()) return;

    // Xlib only reads the data of an image it puts: wrapping the caller's const pixels is safe.
    auto* shared = reinterpret_cast<char*>(const_cast<uint32_t*>(source.pixels));
    image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, shared,
                          static_cast<unsigned>(source.width), static_cast<unsigned>(source.height),
                          32, source.stride * 4);
    if (image_) {
        const auto format = PixelFormat::of(*image_);
        // The header covers the whole source, so the area is picked by an offset at put time.
        if (format && format->is_host_xrgb()) {
            src_x_ = area.left;
            src_y_ = area.top;
            return;
        }
        destroy_header(image_);
        image_ = nullptr;
    }

    // Created without data first, because Xlib works out bytes_per_line and the buffer size
    // depends on it.
    image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
    if (!image_) return;
    const auto format = PixelFormat::of(*image_);
    if (!format) {
        destroy_header(image_);
        image_ = nullptr;
        return;
    }
    converted_.resize(static_cast<size_t>(image_->bytes_per_line) * height_);
    image_->data = converted_.data();
    // With a stride of 100 pixels, an area at left 5, top 2 starts at pixel 205. The converted
    // image holds just the area.
    const uint32_t* first = source.pixels + static_cast<size_t>(area.top) * source.stride + area.left;
    xrgb_to_image(first, source.stride, *format, *image_);
}

OutgoingImage::~OutgoingImage() { destroy_header(image_); }

// Returns false without drawing when the constructor ended up with no image.
bool OutgoingImage::put(Drawable drawable, GC gc, int x, int y) const {
    if (!image_) return false;
    XPutImage(display_, drawable, gc, image_, src_x_, src_y_, x, y, static_cast<unsigned>(width_),
              static_cast<unsigned>(height_));
    return true;
}

}  // namespace win16::driver::x11
