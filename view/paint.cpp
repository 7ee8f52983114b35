/* paint.cpp: painting the main window's client area at the zoom, and the scroll ranges. */
#include "view.h"

#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

/* trunc(v x Z) and trunc(v / Z): 16-bit integers through the 32-bit float zoom, truncated
   toward zero. */
static int16_t Zoomed(int16_t v)
{
    // With flZoom at 0.5, 101 gives 50, and Unzoomed turns 50 into 100: going there and back can
    // lose a pixel.
    return (int16_t)((float)v * app.flZoom);
}

static int16_t Unzoomed(int16_t v)
{
    return (int16_t)((float)v / app.flZoom);
}

// Centres the splash at its own size, for the main window and the full-screen popup alike.
void DrawSplash(HWND hwnd, HDC hdc)
{
    RECT rc;
    HDC hdcMem;
    HBITMAP hbmOld;
    BITMAP bm;
    int16_t x, y;

    if (!app.hbmSplash)
        return;
    GetClientRect(hwnd, &rc);
    hdcMem = CreateCompatibleDC(hdc);
    hbmOld = (HBITMAP)SelectObject(hdcMem, app.hbmSplash);
    GetObject(app.hbmSplash, sizeof(BITMAP), &bm);
    x = (int16_t)((int16_t)(rc.right - bm.bmWidth) / 2);
    y = (int16_t)((int16_t)(rc.bottom - bm.bmHeight) / 2);
    BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
    // The splash has to leave the memory context before that is deleted. A bitmap can be selected
    // into just one context at a time, and the next paint selects it again.
    SelectObject(hdcMem, hbmOld);
    DeleteDC(hdcMem);
}

// Gives the client area as it would be without scroll bars, so the ranges do not depend on which
// bars happen to be showing. With a bar 17 pixels high, a client height of 384 counts as 400.
void GetFullClientRect(HWND hwnd, RECT FAR* lprc)
{
    LONG lStyle;

    GetClientRect(hwnd, lprc);
    lStyle = GetWindowLong(hwnd, GWL_STYLE);
    if (lStyle & WS_HSCROLL)
        lprc->bottom = (int16_t)(lprc->bottom + GetSystemMetrics(SM_CYHSCROLL) - 1);
    if (lStyle & WS_VSCROLL)
        lprc->right = (int16_t)(lprc->right + GetSystemMetrics(SM_CXVSCROLL) - 1);
}

void SetViewScrollRanges(HWND hwnd, int16_t zw, int16_t zh)
{
    RECT rc;
    int16_t fullW, fullH, vmax, hmax;

    GetFullClientRect(hwnd, &rc);
    fullW = (int16_t)(rc.right - rc.left);
    fullH = (int16_t)(rc.bottom - rc.top);
    if ((WORD)fullW < (WORD)zw || (WORD)fullH < (WORD)zh) {
        // With 17-pixel bars, a full area of 400 x 300 and a picture of 500 x 450, hmax is 17 -
        // 400 + 500 - 1 = 116 and vmax is 166. The bar leaves 384 columns in view, and 116 + 384
        // is just the picture's 500.
        vmax = (int16_t)(GetSystemMetrics(SM_CYHSCROLL) - fullH + zh - 1);
        hmax = (int16_t)(GetSystemMetrics(SM_CXVSCROLL) - fullW + zw - 1);
    }
    else {
        // An empty range makes Windows hide the bar.
        vmax = 0;
        hmax = 0;
    }
    SetScrollRange(hwnd, SB_VERT, 0, vmax, TRUE);
    SetScrollRange(hwnd, SB_HORZ, 0, hmax, TRUE);
}

static void PaintPicture(HWND hwnd, HDC hdc)
{
    BITMAP bm;
    int16_t W, H, hpos, vpos;
    RECT rcDest, rcSrc;

    GetObject(app.hbmCapture, sizeof(BITMAP), &bm);
    W = bm.bmWidth;
    H = bm.bmHeight;
    hpos = (int16_t)GetScrollPos(hwnd, SB_HORZ);
    vpos = (int16_t)GetScrollPos(hwnd, SB_VERT);
    // Has to come before GetClientRect, because showing or hiding a bar changes the client size.
    SetViewScrollRanges(hwnd, Zoomed(W), Zoomed(H));
    GetClientRect(hwnd, &rcDest);

    // Scroll positions count zoomed pixels, so they are divided by the zoom to reach the bitmap.
    // At zoom 2, position 100 and a client 400 wide, columns 50 to 250 fill the window.
    rcSrc.left = Unzoomed(hpos);
    rcSrc.top = Unzoomed(vpos);
    rcSrc.right = Unzoomed((int16_t)(hpos + rcDest.right));
    rcSrc.bottom = Unzoomed((int16_t)(vpos + rcDest.bottom));
    // The window reaches past the picture. Cutting source and target together keeps the scale: at
    // zoom 2, position 0 and a client 600 wide, a picture of 200 columns is drawn from 0..200 to
    // 0..400 instead of being stretched.
    if (rcSrc.right > W) {
        rcSrc.right = (int16_t)((float)hpos / app.flZoom + (float)W);
        rcDest.right = Zoomed(W);
    }
    if (rcSrc.bottom > H) {
        rcSrc.bottom = (int16_t)((float)vpos / app.flZoom + (float)H);
        rcDest.bottom = Zoomed(H);
    }
    DrawBitmapRect(hdc, &rcDest, app.hbmCapture, &rcSrc, app.hpalCapture);
}

void PaintView(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc;

    hdc = BeginPaint(hwnd, &ps);
    if (app.hbmCapture)
        PaintPicture(hwnd, hdc);
    else if (app.fShowSplash)
        DrawSplash(hwnd, hdc);
    else {
        // Removes scroll bars that an earlier picture may have left behind.
        SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);
        SetScrollRange(hwnd, SB_HORZ, 0, 0, TRUE);
    }
    EndPaint(hwnd, &ps);
}

void SizeView(HWND hwnd)
{
    BITMAP bm;
    int16_t zw, zh, hpos, vpos;
    RECT rc;

    if (app.hbmCapture) {
        GetObject(app.hbmCapture, sizeof(BITMAP), &bm);
        zw = Zoomed(bm.bmWidth);
        zh = Zoomed(bm.bmHeight);
        GetClientRect(hwnd, &rc);
        hpos = (int16_t)GetScrollPos(hwnd, SB_HORZ);
        vpos = (int16_t)GetScrollPos(hwnd, SB_VERT);
        // Once the window shows more than what remains of the picture from the scroll position,
        // PaintPicture uses other rectangles, so the whole area is redrawn. At position 200 a
        // zoomed width of 500 gives way at a client width above 300.
        if ((int16_t)(rc.right + hpos) > zw || (int16_t)(rc.bottom + vpos) > zh)
            InvalidateRect(hwnd, NULL, FALSE);
        SetViewScrollRanges(hwnd, zw, zh);
    }
    else if (app.fShowSplash)
        InvalidateRect(hwnd, NULL, TRUE);
}

// The id must be one of the zoom commands, which count up from IDM_ZOOM50 in the order of
// ZoomFactors, as it serves as the index into that table.
void SetZoom(HWND hwnd, WORD id)
{
    // Needs the old command, so it has to run before wZoomCommand is replaced.
    CheckMenuItem(GetMenu(hwnd), app.wZoomCommand, MF_BYCOMMAND | MF_UNCHECKED);
    app.wZoomCommand = id;
    CheckMenuItem(GetMenu(hwnd), app.wZoomCommand, MF_BYCOMMAND | MF_CHECKED);
    app.flZoom = ZoomFactors[id - IDM_ZOOM50];
    // Positions are in zoomed pixels and would mean another spot at the new zoom, so the view
    // returns to the top left. The ranges follow when the window is next painted.
    SetScrollPos(hwnd, SB_HORZ, 0, TRUE);
    SetScrollPos(hwnd, SB_VERT, 0, TRUE);
    InvalidateRect(hwnd, NULL, TRUE);
}
