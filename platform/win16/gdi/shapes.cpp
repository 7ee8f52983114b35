// Rectangles, lines and single pixels. Pens are one pixel wide; lines and the outline and fill
// of Rectangle combine with the screen by the DC's binary raster operation (SetROP2).
#include <cstdlib>
#include <vector>

#include "gdi/colour.h"
#include "gdi/gdi_state.h"
#include "gdi/raster.h"
#include "gdi/transfer.h"

using namespace win16::gdi;
using win16::Point;
using win16::Rect;
using win16::intersect;

namespace {
// Returned by SetPixel and GetPixel for an unknown DC or a point off the device. RGB() leaves the
// top byte zero, so no colour it builds can be mistaken for this value.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

Rect from_rect(LPCRECT r) { return Rect{r->left, r->top, r->right, r->bottom}; }

// On false, pattern is left unset, so callers must test the result before using it. A handle that
// does not lead to a pen counts the same as the null pen.
bool pen_pattern(const DcObject& dc, uint32_t& pattern) {
    auto* pen = find<PenObject>(dc.attributes.pen.value);
    if (!pen || pen->style == PS_NULL) return false;
    pattern = device_colour(dc, pen->color);
    return true;
}

// The pen takes the pattern's place in the ternary code, so lines and Rectangle can share the fill
// path of FillRect: R2_XORPEN acts as PATINVERT does.
uint8_t rop2_code(const DcObject& dc) { return raster::rop3_from_rop2(dc.attributes.rop2); }

// The four one-pixel sides of r, not overlapping, so that an inverting pen touches each once.
void frame(DcObject& dc, Rect r, uint8_t code, uint32_t pattern) {
    if (r.empty()) return;
    fill_device_rect(dc, Rect{r.left, r.top, r.right, r.top + 1}, code, pattern);
    // A rectangle one pixel high has the same row as top and bottom. Painting it twice with an
    // inverting code would restore the old pixels.
    if (r.height() > 1) fill_device_rect(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, code, pattern);
    // The corners belong to the rows above, so the columns start one pixel lower and stop one
    // pixel higher. A 4 by 3 frame touches 4 + 4 + 1 + 1 = 10 pixels.
    fill_device_rect(dc, Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, code, pattern);
    if (r.width() > 1) fill_device_rect(dc, Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, code, pattern);
}

// The pixels of a line from a to b, b itself left out (Bresenham).
std::vector<Point> line_points(Point a, Point b) {
    std::vector<Point> points;
    // dy is held negative, so one error term serves both axes and the loop works for any slope and
    // direction.
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    Point p = a;
    while (!(p == b)) {
        // Stored before stepping, so a is included and b is not; when a equals b the list stays
        // empty.
        points.push_back(p);
        int twice = 2 * error;
        // Both tests use the same doubled error, so one turn may step in x and y together. From
        // (0,0) to (3,1) the error starts at 2 and the points are (0,0), (1,0), (2,1).
        if (twice >= dy) { error += dy; p.x += sx; }
        if (twice <= dx) { error += dx; p.y += sy; }
    }
    return points;
}
}  // namespace

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
    DcObject* dc = find_dc(hdc);
    if (!dc || !rect) return FALSE;
    uint32_t pattern;
    // brush_pattern fails both for a null brush and for a handle that is no brush. The second
    // lookup tells them apart: a null brush paints nothing yet succeeds.
    if (!brush_pattern(*dc, brush.value, pattern)) return find<BrushObject>(brush.value) ? TRUE : FALSE;
    fill_device_rect(*dc, to_device(*dc, from_rect(rect)), raster::rop3_code(PATCOPY), pattern);
    return TRUE;
}

int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
    DcObject* dc = find_dc(hdc);
    if (!dc || !rect) return FALSE;
    uint32_t pattern;
    if (!brush_pattern(*dc, brush.value, pattern)) return find<BrushObject>(brush.value) ? TRUE : FALSE;
    // PATCOPY, not the DC's SetROP2 mode, so the frame replaces what is there whatever mode is set
    // for pens.
    frame(*dc, to_device(*dc, from_rect(rect)), raster::rop3_code(PATCOPY), pattern);
    return TRUE;
}

void InvertRect(HDC hdc, LPCRECT rect) {
    DcObject* dc = find_dc(hdc);
    if (!dc || !rect) return;
    // The code for DSTINVERT does not depend on the pattern, so the 0 has no effect. A second call
    // on the same rectangle restores it.
    fill_device_rect(*dc, to_device(*dc, from_rect(rect)), raster::rop3_code(DSTINVERT), 0);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return FALSE;
    // The corners may come in any order; frame and the inset below need left < right and top <
    // bottom.
    Rect r = to_device(*dc, normalized(left, top, right, bottom));
    uint8_t code = rop2_code(*dc);
    uint32_t pen, fill;
    bool has_pen = pen_pattern(*dc, pen);
    if (has_pen) frame(*dc, r, code, pen);
    if (brush_pattern(*dc, dc->attributes.brush.value, fill)) {
        // Inside the outline; with the null pen the shape is a pixel smaller on the right and
        // bottom, as on the platform.
        Rect inside = has_pen ? Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                              : Rect{r.left, r.top, r.right - 1, r.bottom - 1};
        // Fill and outline do not overlap, which matters for inverting modes. A 10 by 10 rectangle
        // gets 36 outline pixels and an 8 by 8 fill, or a 9 by 9 fill with the null pen.
        fill_device_rect(*dc, inside, code, fill);
    }
    return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return 0;
    Point old = dc->attributes.pen_position;
    dc->attributes.pen_position = Point{x, y};
    // The old position, still in logical coordinates, with x in the low word and y in the high
    // one, each cut to 16 bits: (-1, 5) gives 0x0005FFFF.
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return FALSE;
    Point from = to_device(*dc, dc->attributes.pen_position.x, dc->attributes.pen_position.y);
    Point to = to_device(*dc, x, y);
    // Moved after the old position was read and before the early returns, so a null pen still
    // advances it. The next LineTo starts on the end pixel left out here, so an inverting polyline
    // touches a joint once.
    dc->attributes.pen_position = Point{x, y};
    uint32_t pattern;
    if (!pen_pattern(*dc, pattern)) return TRUE;
    std::vector<Point> points = line_points(from, to);
    if (points.empty()) return TRUE;
    Rect box = normalized(from.x, from.y, to.x, to.y);
    box = Rect{box.left, box.top, box.right + 1, box.bottom + 1};  // both ends inside
    Rect area = intersect(box, device_bounds(*dc));
    uint8_t code = rop2_code(*dc);
    draw_pixels(*dc, area, [&](const Canvas& canvas) {
        // The whole line is computed first and clipped point by point, so cutting it at the
        // device's edge does not change its slope. The code combines pen and destination, hence
        // the null source.
        for (Point p : points)
            if (area.contains(p)) raster::combine_row(code, canvas.at(p.x, p.y), nullptr, pattern, 1, true);
    });
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return kInvalidColour;
    Point p = to_device(*dc, x, y);
    // Checked before drawing because the write below goes straight to the canvas, without
    // combine_row or the SetROP2 mode.
    if (!device_bounds(*dc).contains(p)) return kInvalidColour;
    uint32_t pixel = device_colour(*dc, colour);
    draw_pixels(*dc, Rect{p.x, p.y, p.x + 1, p.y + 1}, [&](const Canvas& canvas) { *canvas.at(p.x, p.y) = pixel; });
    // The colour is made back from the converted pixel, so it can differ from the one passed in.
    return colorref_from_pixel(pixel);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DcObject* dc = find_dc(hdc);
    if (!dc) return kInvalidColour;
    Point p = to_device(*dc, x, y);
    Rect one{p.x, p.y, p.x + 1, p.y + 1};
    if (!device_bounds(*dc).contains(p)) return kInvalidColour;
    ReadView view = read_pixels(*dc, one);
    if (!view.canvas.pixels) return kInvalidColour;
    return colorref_from_pixel(*view.canvas.at(p.x, p.y) & kRgbMask);
}

int SetROP2(HDC hdc, int mode) {
    DcObject* dc = find_dc(hdc);
    // Keeps rop2 within 1 to 16 for rop2_code. Since 0 is not a mode, a result of 0 can only mean
    // failure.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int previous = dc->attributes.rop2;
    dc->attributes.rop2 = mode;
    return previous;
}
