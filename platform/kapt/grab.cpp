// Grabbing the screen: a rectangle, a window as shown, the system palette.
#include <algorithm>

#include "imaging.h"

namespace {

// A display-format bitmap of the screen area; only pixels on the screen are read, the rest of
// the picture (a rectangle reaching past the screen's edge) stays black.
HBITMAP grab_area(const RECT& rc, BOOL with_cursor) {
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // An empty selection still gives a picture: one pixel, so that every later step has
    // something to show, save or print.
    width = std::max(width, 1);
    height = std::max(height, 1);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (!screen) return HBITMAP();
    SetScreenDCCursor(screen, with_cursor);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (bitmap) {
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        int sw = GetDeviceCaps(screen, HORZRES), sh = GetDeviceCaps(screen, VERTRES);
        int left = std::max<int>(rc.left, 0), top = std::max<int>(rc.top, 0);
        int right = std::min<int>(rc.right, sw), bottom = std::min<int>(rc.bottom, sh);
        // Only a picture that the screen does not fill has a part to blacken (a whole-screen
        // grab would pay a pass over every pixel for nothing).
        if (right - left < width || bottom - top < height)
            PatBlt(memory, 0, 0, width, height, BLACKNESS);
        bool read = true;
        if (right > left && bottom > top)
            read = BitBlt(memory, left - rc.left, top - rc.top, right - left, bottom - top, screen, left, top, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        // A screen that could not be read gives no picture rather than a black one; the caller
        // asks GetGrabFailure why.
        if (!read) {
            DeleteObject(bitmap);
            bitmap = HBITMAP();
        }
    }
    DeleteDC(screen);
    return bitmap;
}

}  // namespace

HBITMAP FAR PASCAL GrabScreenRect(RECT FAR* lprc, BOOL fCursor) {
    if (!lprc) return HBITMAP();
    return grab_area(*lprc, fCursor);
}

HBITMAP FAR PASCAL GrabWindow(HWND hwnd, WORD wArea, BOOL fCursor) {
    if (!IsWindow(hwnd)) return HBITMAP();
    RECT rc;
    if (wArea == 2) {
        GetClientRect(hwnd, &rc);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        OffsetRect(&rc, origin.x, origin.y);
    } else {
        GetWindowRect(hwnd, &rc);
    }
    // Another program's window can close at any moment: a rectangle read as it went means nothing.
    if (!IsWindow(hwnd)) return HBITMAP();
    return grab_area(rc, fCursor);
}

BOOL FAR PASCAL GetGrabFailure(LPSTR lpszText, int cbText) {
    return GetScreenReadFailure(lpszText, cbText) > 0;
}

// The colours the display shows: its palette when it has one, else the twenty colours that the
// platform keeps in every palette (a true-colour display has no palette of its own).
HPALETTE FAR PASCAL GrabSystemPalette(void) {
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } pal{};
    pal.version = 0x300;
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (screen && (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE))
        pal.count = static_cast<WORD>(GetSystemPaletteEntries(screen, 0, 256, pal.entries));
    if (screen) DeleteDC(screen);
    if (pal.count == 0) {
        static constexpr BYTE kStatic[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (int i = 0; i < 20; ++i)
            pal.entries[i] = PALETTEENTRY{kStatic[i][0], kStatic[i][1], kStatic[i][2], 0};
        pal.count = 20;
    }
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&pal));
}
