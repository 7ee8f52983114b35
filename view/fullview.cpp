/* fullview.cpp: the picture, or the splash, centred on a popup that covers the screen. */
#include "view.h"

#include "imaging.h"
#include "pictavo.h"
#include "state.h"

// Opens the popup without handing it a picture: PaintFullView takes that from the shared app state
// each time it paints. With neither a capture nor a splash there is nothing to draw, so no window
// is made.
void ShowFullScreen(HWND hwnd)
{
    HDC hdc;
    int16_t cx, cy;
    HWND hwndPopup;

    if (!app.hbmCapture && !app.fShowSplash) {
        MessageBox(hwnd, "No image to view!", "View Full Screen", MB_OK);
        return;
    }
    hdc = CreateDC("DISPLAY", NULL, NULL, NULL);
    cx = (int16_t)GetDeviceCaps(hdc, HORZRES);
    cy = (int16_t)GetDeviceCaps(hdc, VERTRES);
    // The context served just to read the screen size. One made by CreateDC is freed with
    // DeleteDC, not ReleaseDC.
    DeleteDC(hdc);
    hwndPopup = CreateWindow("ViewClass", NULL, WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, hwnd, NULL,
                             app.hInst, NULL);
    if (!hwndPopup)
        return;
    ShowWindow(hwndPopup, SW_SHOW);
    UpdateWindow(hwndPopup);
}

static void PaintFullView(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc;
    RECT rcDesktop, rcDest, rcSrc;
    BITMAP bm;
    int16_t x, y;

    // BeginPaint and EndPaint run even when there is nothing to draw, because they mark the window
    // as painted. Without them WM_PAINT would keep coming.
    hdc = BeginPaint(hwnd, &ps);
    if (app.hbmCapture) {
        /* The popup covers the monitor of the main window: the picture is centred on it. */
        GetClientRect(hwnd, &rcDesktop);
        GetObject(app.hbmCapture, sizeof(BITMAP), &bm);
        // An 800 x 600 picture in a 1920 x 1080 window starts at 560, 240. One wider than the
        // window gets a negative x and loses the same amount on both sides. Source and target have
        // equal size, so the zoom plays no part here.
        x = (int16_t)((int16_t)(rcDesktop.right - bm.bmWidth) / 2);
        y = (int16_t)((int16_t)(rcDesktop.bottom - bm.bmHeight) / 2);
        SetRect(&rcDest, x, y, x + bm.bmWidth, y + bm.bmHeight);
        SetRect(&rcSrc, 0, 0, bm.bmWidth, bm.bmHeight);
        DrawBitmapRect(hdc, &rcDest, app.hbmCapture, &rcSrc, app.hpalCapture);
    }
    else if (app.fShowSplash)
        DrawSplash(hwnd, hdc);
    EndPaint(hwnd, &ps);
}

LRESULT FAR PASCAL FULLVIEWWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintFullView(hwnd);
        return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
        // A key or a left click closes the view.
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
