/*
 * Reads the pointer's image from the server and blends it over pixels already read from the
 * screen. current_cursor() copies the image into a ScreenCursor and frees the server's reply, so
 * draw_cursor() works on plain memory without an X call. The cursor may hang over any edge: just
 * the part inside both the target and the clip is drawn.
 */
#include "x11/cursor_overlay.h"

#include <algorithm>

namespace win16::driver::x11 {

namespace {

constexpr int kMaxCursorSide = 1024;

// The source channels already carry their alpha, so only the pixel below is scaled. With alpha
// 0x80, source 64 over 255 gives 64 + (255 * 127 + 127) / 255 = 191. The cap stops a channel from
// spilling into its neighbour.
uint32_t blend_premultiplied(uint32_t argb, uint32_t under) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 0xFF) return argb & 0x00FFFFFF;
    const uint32_t keep = 255 - alpha;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t src = (argb >> shift) & 0xFF;
        const uint32_t dst = (under >> shift) & 0xFF;
        const uint32_t value = std::min<uint32_t>(255, src + (dst * keep + 127) / 255);
        result |= value << shift;
    }
    return result;
}

}  // namespace

std::optional<ScreenCursor> current_cursor(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) return std::nullopt;
    std::optional<ScreenCursor> cursor;
    if (image->width > 0 && image->height > 0 && image->width <= kMaxCursorSide &&
        image->height <= kMaxCursorSide) {
        cursor.emplace();
        cursor->shape.image.width = image->width;
        cursor->shape.image.height = image->height;
        cursor->shape.hot_x = image->xhot;
        cursor->shape.hot_y = image->yhot;
        cursor->position = Point{image->x, image->y};
        const size_t count = static_cast<size_t>(image->width) * image->height;
        cursor->shape.image.pixels.resize(count);
        for (size_t i = 0; i < count; ++i)
            cursor->shape.image.pixels[i] = static_cast<uint32_t>(image->pixels[i] & 0xFFFFFFFFu);
    }
    XFree(image);
    return cursor;
}

void draw_cursor(const ScreenCursor& cursor, Rect target, Rect clip, uint32_t* out) {
    const Image& image = cursor.shape.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height)
        return;
    // The hot spot lies on the position, so the image starts before it: position 100 with hot_x 4
    // gives left 96. If target.left is 100, the first pixel drawn is src[4] into dst[0].
    const int left = cursor.position.x - cursor.shape.hot_x;
    const int top = cursor.position.y - cursor.shape.hot_y;
    const Rect drawn{std::max({left, target.left, clip.left}), std::max({top, target.top, clip.top}),
                     std::min({left + image.width, target.right, clip.right}),
                     std::min({top + image.height, target.bottom, clip.bottom})};
    if (drawn.empty()) return;
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        const uint32_t* src = image.pixels.data() + static_cast<size_t>(y - top) * image.width;
        uint32_t* dst = out + static_cast<size_t>(y - target.top) * target.width();
        for (int x = drawn.left; x < drawn.right; ++x)
            dst[x - target.left] = blend_premultiplied(src[x - left], dst[x - target.left]);
    }
}

}  // namespace win16::driver::x11
