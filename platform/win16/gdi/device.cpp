/*
 * Finds the pixels behind a DC and hands them to drawing code as a Canvas, clipped to what the DC
 * may touch. Memory and buffer DCs are reached in place; the screen is copied out and, after
 * drawing, written back. Colours are resolved here too, since the result depends on the selected
 * palette and on whether the selected bitmap is monochrome.
 */
#include "gdi/device.h"

#include <algorithm>

#include "gdi/colour.h"
#include "gdi/gdi_state.h"

namespace win16::gdi {

PixelBuffer* selected_bitmap(const DcObject& dc) {
    if (dc.kind != DcKind::Memory) return nullptr;
    auto* bitmap = find<BitmapObject>(dc.attributes.bitmap.value);
    return bitmap ? bitmap->pixels.get() : nullptr;
}

bool is_monochrome(const DcObject& dc) {
    const PixelBuffer* bitmap = selected_bitmap(dc);
    return bitmap && bitmap->monochrome;
}

// An empty result means there is nothing to draw on, and draw_pixels() then succeeds without
// calling its callback. The clip of a buffer DC may reach past its buffer, hence the intersection.
Rect device_bounds(const DcObject& dc) {
    switch (dc.kind) {
    case DcKind::Memory: {
        const PixelBuffer* bitmap = selected_bitmap(dc);
        return bitmap ? bitmap->bounds() : Rect{};
    }
    case DcKind::Buffer: return dc.buffer ? intersect(dc.clip, dc.buffer->bounds()) : Rect{};
    case DcKind::Screen: {
        auto& driver = *sys().driver;
        return intersect(dc.clip, Rect{0, 0, driver.screen_width(), driver.screen_height()});
    }
    case DcKind::Printer: return Rect{};  // pictures reach the page through place_on_page
    }
    return Rect{};
}

Rect normalized(int x1, int y1, int x2, int y2) {
    return Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// An index past the end falls back to entry 0; a missing or empty palette gives black.
uint32_t palette_colour(const DcObject& dc, unsigned index) {
    auto* palette = find<PaletteObject>(dc.attributes.palette.value);
    if (!palette || palette->entries.empty()) return kBlack;
    if (index >= palette->entries.size()) index = 0;
    const PALETTEENTRY& e = palette->entries[index];
    return pixel_rgb(e.peRed, e.peGreen, e.peBlue);
}

uint32_t device_colour(const DcObject& dc, COLORREF colour) {
    // A high byte of 1 marks a palette index: 0x01000005 is entry 5. With another high byte, the
    // low 24 bits are taken as a plain colour.
    uint32_t pixel = (colour >> 24) == 1 ? palette_colour(dc, colour & 0xFFFF)
                                         : pixel_from_colorref(colour & 0xFFFFFF);
    return is_monochrome(dc) ? nearest_mono(pixel) : pixel;
}

PixelBuffer* drawing_buffer(const DcObject& dc) {
    return dc.kind == DcKind::Buffer ? dc.buffer.get() : selected_bitmap(dc);
}

// The callback receives the canvas but not the clipped area, and Canvas::at() checks no bounds, so
// draw must itself keep inside the device bounds.
bool draw_pixels(DcObject& dc, Rect area, const std::function<void(const Canvas&)>& draw) {
    area = intersect(area, device_bounds(dc));
    if (area.empty()) return true;
    if (dc.kind != DcKind::Screen) {
        PixelBuffer* target = drawing_buffer(dc);
        if (!target) return true;
        draw(Canvas{target, Point{0, 0}});
        target->mark_dirty(area);
        return true;
    }
    // The screen: what our windows show must be on it first, then read, change, write back.
    state().prepare_screen();
    PixelBuffer copy(area.width(), area.height());
    if (!sys().driver->read_screen(area, false, copy.pixels.data())) return false;
    // The shift makes device coordinates work on the small copy: with area.left at 100, device x
    // 100 is column 0.
    draw(Canvas{&copy, Point{area.left, area.top}});
    return sys().driver->write_screen(area, copy.pixels.data());
}

ReadView read_pixels(DcObject& dc, Rect area) {
    ReadView view;
    if (dc.kind != DcKind::Screen) {
        view.canvas = Canvas{drawing_buffer(dc), Point{0, 0}};
        return view;
    }
    state().prepare_screen();
    view.copy = std::make_unique<PixelBuffer>(std::max(area.width(), 0), std::max(area.height(), 0));
    if (!area.empty() && !sys().driver->read_screen(area, dc.with_cursor, view.copy->pixels.data())) {
        // A picture of what was not read would be a silent lie (a black screen): none at all.
        view.copy.reset();
        view.failed = true;
        return view;
    }
    // The canvas points at the heap copy owned by the view, so it stays valid when the view is
    // moved but not after the view is gone.
    view.canvas = Canvas{view.copy.get(), Point{area.left, area.top}};
    return view;
}

}  // namespace win16::gdi
