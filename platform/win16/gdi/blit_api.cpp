// BitBlt, PatBlt and StretchBlt. A negative extent makes the rectangle extend left of (or above)
// its origin, which is then its exclusive right (bottom) edge; StretchBlt mirrors the picture
// when the signs of the source and destination extents differ.
#include <cstdlib>
#include <new>

#include "gdi/gdi_state.h"
#include "gdi/raster.h"
#include "gdi/transfer.h"

using namespace win16::gdi;
using win16::Rect;

namespace {
Rect logical_rect(int x, int y, int width, int height) {
    return normalized(x, y, x + width, y + height);
}

// The pattern a raster operation needs; false when it needs one and the brush is null, which
// draws nothing.
bool pattern_for(const DcObject& dc, uint8_t code, uint32_t& pattern) {
    pattern = 0;
    return !win16::gdi::raster::uses_pattern(code) || brush_pattern(dc, dc.attributes.brush.value, pattern);
}

BOOL blit(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
          int wSrc, int hSrc, DWORD rop, bool stretch) {
    DcObject* dst = find_dc(hdcDst);
    if (!dst) return FALSE;
    uint8_t code = raster::rop3_code(rop);
    uint32_t pattern;
    if (!pattern_for(*dst, code, pattern)) return TRUE;
    Rect to = to_device(*dst, logical_rect(x, y, width, height));
    if (!raster::uses_source(code)) return fill_device_rect(*dst, to, code, pattern) ? TRUE : FALSE;
    DcObject* src = find_dc(hdcSrc);
    if (!src) return FALSE;
    if (!stretch) {
        wSrc = width;
        hSrc = height;
    }
    Rect from = to_device(*src, logical_rect(xSrc, ySrc, wSrc, hSrc));
    bool mirror_x = (width < 0) != (wSrc < 0), mirror_y = (height < 0) != (hSrc < 0);
    try {
        if (!transfer(*dst, to, dc_source(*src, *dst), from, mirror_x, mirror_y, code, pattern))
            return FALSE;  // the screen could not be read or written
    } catch (const std::bad_alloc&) {
        return FALSE;  // the screen's pixels or an overlap's copy could not be had
    }
    return TRUE;
}
}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    return blit(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop, false);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop) {
    return blit(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    uint8_t code = raster::rop3_code(rop);
    if (raster::uses_source(code)) return FALSE;
    return blit(hdc, x, y, width, height, HDC(), 0, 0, 0, 0, rop, false);
}

int SetStretchBltMode(HDC hdc, int mode) {
    DcObject* dc = find_dc(hdc);
    if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    int previous = dc->attributes.stretch_mode;
    dc->attributes.stretch_mode = mode;
    return previous;
}
