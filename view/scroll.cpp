/* scroll.cpp: moving the picture with the scroll bars. */
#include "pictavo.h"
#include "state.h"

// Turns one scroll bar message into a move of the window's contents, clamping the step to the
// bar's range so that thumb position and pixels shift by the same amount.
void ScrollView(HWND hwnd, UINT message, int16_t nPos, WORD wCode)
{
    RECT rc;
    int nBar;
    int16_t page, line, pos, delta, newPos;
    int nMin, nMax;

    GetClientRect(hwnd, &rc);
    if (message == WM_HSCROLL) {
        nBar = SB_HORZ;
        page = (int16_t)(rc.right - rc.left);
    }
    else {
        nBar = SB_VERT;
        page = (int16_t)(rc.bottom - rc.top);
    }
    line = (int16_t)(page / 4);
    // A client area under 4 pixels would otherwise give a zero step and dead arrow buttons.
    if (line == 0)
        line = 1;
    pos = (int16_t)GetScrollPos(hwnd, nBar);
    GetScrollRange(hwnd, nBar, &nMin, &nMax);

    switch (wCode) {
    case SB_LINEUP: delta = (int16_t)-line; break;
    case SB_LINEDOWN: delta = line; break;
    case SB_PAGEUP: delta = (int16_t)-page; break;
    case SB_PAGEDOWN: delta = page; break;
    case SB_THUMBPOSITION: delta = (int16_t)(nPos - pos); break;
    default: delta = 0; break;
    }
    if (delta == 0)
        return;

    newPos = (int16_t)(pos + delta);
    if (newPos < (int16_t)nMin) {
        // Trims delta by the overshoot: pos 10, delta -40, nMin 0 gives newPos -30 and delta -10.
        delta = (int16_t)(delta + ((int16_t)nMin - newPos));
        newPos = (int16_t)nMin;
    }
    if (newPos > (int16_t)nMax) {
        delta = (int16_t)(delta + ((int16_t)nMax - newPos));
        newPos = (int16_t)nMax;
    }
    if (delta == 0)
        return;

    SetScrollPos(hwnd, nBar, newPos, TRUE);
    // Negated because a higher position moves the contents left or up.
    if (nBar == SB_HORZ)
        ScrollWindow(hwnd, -delta, 0, NULL, NULL);
    else
        ScrollWindow(hwnd, 0, -delta, NULL, NULL);
    UpdateWindow(hwnd);
}
