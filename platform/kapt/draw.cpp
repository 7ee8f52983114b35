// DrawBitmapRect: a part of a bitmap stretched or shrunk onto a rectangle of a DC.
#include <algorithm>

#include "imaging.h"

namespace {

// What the view shows where the source lies outside the bitmap: the window's own gray.
constexpr COLORREF kOutside = RGB(128, 128, 128);

void fill(HDC hdc, int l, int t, int r, int b) {
    if (r <= l || b <= t) return;
    HBRUSH brush = CreateSolidBrush(kOutside);
    RECT rc;
    SetRect(&rc, l, t, r, b);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

}  // namespace

void FAR PASCAL DrawBitmapRect(HDC hdc, RECT FAR* lprcDest, HBITMAP hbm, RECT FAR* lprcSrc, HPALETTE hpal) {
    if (!hdc || !lprcDest || !lprcSrc || !hbm) return;
    BITMAP bm{};
    if (!GetObject(hbm, sizeof bm, &bm)) return;
    RECT dst = *lprcDest, src = *lprcSrc;
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    if (dw <= 0 || dh <= 0) return;
    if (sw <= 0 || sh <= 0) {
        fill(hdc, dst.left, dst.top, dst.right, dst.bottom);
        return;
    }
    // Only the part of the source inside the bitmap is read; its share of the destination is
    // worked out by the same scale, and the rest is painted gray.
    int cl = std::max<int>(src.left, 0), ct = std::max<int>(src.top, 0);
    int cr = std::min<int>(src.right, bm.bmWidth), cb = std::min<int>(src.bottom, bm.bmHeight);
    auto map_x = [&](int sx) { return dst.left + static_cast<int>(static_cast<long>(sx - src.left) * dw / sw); };
    auto map_y = [&](int sy) { return dst.top + static_cast<int>(static_cast<long>(sy - src.top) * dh / sh); };
    int il = map_x(cl), it = map_y(ct), ir = map_x(cr), ib = map_y(cb);
    if (cr <= cl || cb <= ct) {
        fill(hdc, dst.left, dst.top, dst.right, dst.bottom);
        return;
    }
    fill(hdc, dst.left, dst.top, dst.right, it);
    fill(hdc, dst.left, ib, dst.right, dst.bottom);
    fill(hdc, dst.left, it, il, ib);
    fill(hdc, ir, it, dst.right, ib);

    HPALETTE old_palette = hpal ? SelectPalette(hdc, hpal, FALSE) : HPALETTE();
    if (hpal) RealizePalette(hdc);
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, hbm);
    int old_mode = SetStretchBltMode(hdc, COLORONCOLOR);
    if (ir - il == cr - cl && ib - it == cb - ct)
        BitBlt(hdc, il, it, ir - il, ib - it, memory, cl, ct, SRCCOPY);
    else
        StretchBlt(hdc, il, it, ir - il, ib - it, memory, cl, ct, cr - cl, cb - ct, SRCCOPY);
    SetStretchBltMode(hdc, old_mode);
    SelectObject(memory, old);
    DeleteDC(memory);
    if (hpal && old_palette) SelectPalette(hdc, old_palette, FALSE);
}
