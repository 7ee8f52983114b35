/* paint.cpp: painting the main window's client area. */
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

static void PaintSplash(HWND hwnd, HDC hdc)
{
    RECT rc;
    HDC hdcMem;
    HBITMAP hbmOld;
    BITMAP bm;
    int16_t x, y;

    GetClientRect(hwnd, &rc);
    hdcMem = CreateCompatibleDC(hdc);
    hbmOld = (HBITMAP)SelectObject(hdcMem, app.hbmSplash);
    GetObject(app.hbmSplash, sizeof(BITMAP), &bm);
    x = (int16_t)((int16_t)(rc.right - bm.bmWidth) / 2);
    y = (int16_t)((int16_t)(rc.bottom - bm.bmHeight) / 2);
    BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
    SelectObject(hdcMem, hbmOld);
    DeleteDC(hdcMem);
}

void PaintView(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc;

    hdc = BeginPaint(hwnd, &ps);
    if (!app.hbmCapture && app.fShowSplash)
        PaintSplash(hwnd, hdc);
    EndPaint(hwnd, &ps);
}

void SizeView(HWND hwnd)
{
    (void)hwnd;
}
