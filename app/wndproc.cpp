/* wndproc.cpp: the main window procedure. */
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

// Handles the main window's messages: WNDPROC passes commands, painting, sizing, scrolling, timer
// and mouse hook events to the other subsystems, and keeps menu and palette work here. The helpers
// read the picture's state from app, and WM_DESTROY releases what the window holds before it ends
// the message loop.
static void InitPictureMenu(HWND hwnd)
{
    HMENU hmenu = GetMenu(hwnd);
    UINT wEnable = app.fHaveImage ? MF_ENABLED : (MF_DISABLED | MF_GRAYED);

    EnableMenuItem(hmenu, IDM_SAVE, MF_BYCOMMAND | wEnable);
    EnableMenuItem(hmenu, IDM_COPY, MF_BYCOMMAND | wEnable);
    EnableMenuItem(hmenu, IDM_PRINT, MF_BYCOMMAND | wEnable);
    EnableMenuItem(hmenu, IDM_BITMAPINFO, MF_BYCOMMAND | wEnable);
}

static LRESULT QueryNewPalette(HWND hwnd)
{
    HDC hdc;
    HPALETTE hpalOld;

    if (!app.hpalCapture)
        return 0;
    hdc = GetDC(hwnd);
    hpalOld = SelectPalette(hdc, app.hpalCapture, FALSE);
    RealizePalette(hdc);
    // Realizing may map the picture's colours to other system entries, so the whole client area is
    // painted again.
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    if (hpalOld)
        SelectPalette(hdc, hpalOld, FALSE);
    ReleaseDC(hwnd, hdc);
    return 1;
}

static void PaletteChanged(HWND hwnd, HWND hwndChanger)
{
    HDC hdc;
    HPALETTE hpalOld;

    // Skipping the window's own change matters: realizing in answer to it could send
    // WM_PALETTECHANGED again without end.
    if (!app.hpalCapture || hwndChanger == hwnd)
        return;
    hdc = GetDC(hwnd);
    hpalOld = SelectPalette(hdc, app.hpalCapture, FALSE);
    RealizePalette(hdc);
    // Matches the pixels already on the screen to the new system palette in place, with no
    // repaint.
    UpdateColors(hdc);
    if (hpalOld)
        SelectPalette(hdc, hpalOld, FALSE);
    ReleaseDC(hwnd, hdc);
}

// WM_CLOSE has no case, so DefWindowProc destroys the window and WM_DESTROY follows.
LRESULT FAR PASCAL WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        app.hbmSplash = LoadBitmap(app.hInst, "KAPTBMP");
        return 0;

    case WM_DESTROY:
        /* A program that ends leaves no selection on the screen and no global grab behind: the
           outline is removed and the hook goes with the window. */
        RemoveSelectionOutline();
        if (app.fHookInstalled) {
            SetMouseHook(hwnd, FALSE);
            app.fHookInstalled = 0;
        }
        DeleteObject(app.hbmSplash);
        FreePicture();
        PostQuitMessage(0);
        return 0;

    case WM_SIZE:
        // SizeView can itself cause another WM_SIZE; the flag drops the nested one instead of
        // recursing.
        if (!app.fInSize) {
            app.fInSize = 1;
            SizeView(hwnd);
            app.fInSize = 0;
        }
        return 0;

    case WM_PAINT:
        PaintView(hwnd);
        return 0;

    case WM_COMMAND:
        DoCommand(hwnd, wParam);
        return 0;

    case WM_TIMER:
        CaptureTimerTick(hwnd);
        return 0;

    case WM_HSCROLL:
    case WM_VSCROLL:
        // In the 16-bit layout the thumb position is the low word of lParam and the scroll code is
        // wParam.
        ScrollView(hwnd, message, (int16_t)LOWORD(lParam), wParam);
        return 0;

    // Arrives before a menu opens, so the items are brought up to date just in time.
    case WM_INITMENU:
        InitPictureMenu(hwnd);
        return 0;

    case WM_QUERYNEWPALETTE:
        return QueryNewPalette(hwnd);

    case WM_PALETTECHANGED:
        PaletteChanged(hwnd, (HWND)wParam);
        return 0;

    case WM_HOOKMOUSE:
        HookMouseEvent(wParam, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
