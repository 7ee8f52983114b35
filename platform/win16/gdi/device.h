// The pixels behind a DC. Memory DCs draw into the selected bitmap, buffer DCs into a window's
// backing buffer (marking what changed), the screen DC into a copy of the affected rectangle of
// the screen that is written back at once. Every primitive goes through here, after turning
// its logical coordinates into device coordinates and clipping to device_bounds().
#pragma once

#include <functional>
#include <memory>

#include "gdi/objects.h"

namespace win16::gdi {

// A pixel buffer seen in device coordinates: device (x, y) is pixels (x - shift.x, y - shift.y).
struct Canvas {
    PixelBuffer* pixels = nullptr;
    Point shift;
    uint32_t* at(int x, int y) const { return pixels->row(y - shift.y) + (x - shift.x); }
};

// The bitmap a memory DC draws into; null for other DCs.
PixelBuffer* selected_bitmap(const DcObject& dc);
// The buffer a memory or buffer DC draws into in place; null for the screen.
PixelBuffer* drawing_buffer(const DcObject& dc);
bool is_monochrome(const DcObject& dc);
// Where the DC may draw and read, in device coordinates.
Rect device_bounds(const DcObject& dc);

inline Point to_device(const DcObject& dc, int x, int y) {
    return Point{x + dc.origin.x, y + dc.origin.y};
}
inline Rect to_device(const DcObject& dc, Rect logical) {
    return offset(logical, dc.origin.x, dc.origin.y);
}
// A rectangle from two corners in any order: right and bottom stay exclusive.
Rect normalized(int x1, int y1, int x2, int y2);

// The pixel a colour gives on this DC: palette indices resolved through the selected palette,
// and black or white on a monochrome bitmap.
uint32_t device_colour(const DcObject& dc, COLORREF colour);
// The colour of the palette entry, for PALETTEINDEX colours and DIB_PAL_COLORS tables.
uint32_t palette_colour(const DcObject& dc, unsigned index);

// Runs draw over area (device coordinates, clipped here to the device bounds); nothing happens
// when the clipped area is empty. False when the screen could not be read or written.
bool draw_pixels(DcObject& dc, Rect area, const std::function<void(const Canvas&)>& draw);

// Pixels of area for reading (area must lie inside the device bounds). The screen is copied;
// other DCs are read in place. A screen that could not be read gives no pixels and failed set.
struct ReadView {
    std::unique_ptr<PixelBuffer> copy;
    Canvas canvas;
    bool failed = false;
};
ReadView read_pixels(DcObject& dc, Rect area);

}  // namespace win16::gdi
