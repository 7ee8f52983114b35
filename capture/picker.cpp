/* picker.cpp: the window picker. */
#include "capture.h"

#include "state.h"

void InvertWindowFrame(HWND hwnd)
{
    RECT rc;
    int16_t w, h;
    HDC hdc;

    GetWindowRect(hwnd, &rc);
    w = (int16_t)(rc.right - rc.left);
    h = (int16_t)(rc.bottom - rc.top);
    hdc = GetWindowDC(hwnd);
    PatBlt(hdc, 0, 0, w, 4, PATINVERT);
    PatBlt(hdc, 0, 4, 4, h - 4, PATINVERT);
    PatBlt(hdc, 4, h - 4, w - 4, 4, PATINVERT);
    PatBlt(hdc, w - 4, 4, 4, h - 8, PATINVERT);
    ReleaseDC(hwnd, hdc);
}

/* Whether the program is to end: the quit message (a signal) or a close of the hidden main window
   (the window manager's) waits in the queue. */
BOOL IsEndAsked(void)
{
    MSG msg;

    if (PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        return TRUE;
    if (PeekMessage(&msg, app.hwndMain, WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
        return TRUE;
    if (PeekMessage(&msg, app.hwndMain, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) &&
        (msg.wParam & 0xFFF0) == SC_CLOSE)
        return TRUE;
    return FALSE;
}

HWND PickWindow(void)
{
    HWND hwndFramed = 0;
    HWND hwndUnder;
    HCURSOR hcurOld;
    MSG msg;
    POINT pt;

    SetCapture(app.hwndMain);
    hcurOld = SetCursor(LoadCursor(app.hInst, "SELECT"));

    for (;;) {
        /* Asked to end while pointing: the frame goes and nothing is picked. Asked before the
           look for the mouse, which is the last look before waiting: a click that comes in while
           the end is asked about is found by it, not left asleep in the queue. */
        if (IsEndAsked()) {
            if (hwndFramed)
                InvertWindowFrame(hwndFramed);
            ReleaseCapture();
            SetCursor(hcurOld);
            return 0;
        }
        if (!PeekMessage(&msg, NULL, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
            GetCursorPos(&pt);
            hwndUnder = WindowFromPoint(pt);
            if (hwndFramed && hwndFramed == hwndUnder)
                continue;
            if (hwndFramed)
                InvertWindowFrame(hwndFramed);
            hwndFramed = hwndUnder;
            if (hwndFramed)
                InvertWindowFrame(hwndFramed);
        }
        else if (msg.message == WM_LBUTTONUP) {
            pt.x = (int16_t)LOWORD(msg.lParam);
            pt.y = (int16_t)HIWORD(msg.lParam);
            ClientToScreen(app.hwndMain, &pt);
            hwndUnder = WindowFromPoint(pt);
            if (hwndFramed)
                InvertWindowFrame(hwndFramed);
            ReleaseCapture();
            SetCursor(hcurOld);
            return hwndUnder;
        }
    }
}
