// A rectangle of 32-bit 0x00RRGGBB pixels: the backing buffer of a top-level window, the pixels
// of a bitmap, a printer page. Monochrome bitmaps are stored the same way, holding only black
// (0x000000) and white (0xFFFFFF), so that one raster engine serves every kind.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/driver.h"

namespace win16 {

using driver::Point;
using driver::Rect;

using driver::intersect;
using driver::offset;
using driver::unite;

// Asks the kernel to back a large buffer (a screen-sized picture) with huge pages: a few faults
// instead of thousands when it is first filled. Small buffers are left alone.
void prefer_large_pages(void* data, size_t bytes);

struct PixelBuffer {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<uint32_t> pixels;  // width * height, row-major, top row first
    Rect dirty;                    // changed since the owner last showed it (backing buffers)

    PixelBuffer() = default;
    PixelBuffer(int w, int h, uint32_t fill = 0, bool mono = false)
        : width(w), height(h), monochrome(mono) {
        const size_t count = static_cast<size_t>(w) * h;
        pixels.reserve(count);
        prefer_large_pages(pixels.data(), count * sizeof(uint32_t));
        pixels.assign(count, fill);
    }

    Rect bounds() const { return Rect{0, 0, width, height}; }
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    void mark_dirty(Rect r) { dirty = unite(dirty, intersect(r, bounds())); }
    driver::PixelView view() const { return {pixels.data(), width, height, width}; }
};

}  // namespace win16
