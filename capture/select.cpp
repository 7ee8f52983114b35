/* select.cpp: the rectangle selection of the Rectangle and Fixed Rectangle modes. */
#include "capture.h"

#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

// Mouse events enter through HookMouseEvent and move an outline about the screen: a press saves
// the cursor and places the rectangle, a move erases and redraws it, and the release erases it and
// calls CaptureOrDelay. Drawing inverts pixels, so a second draw with the same rectangle and label
// flag removes the first; app.rcSelect must not change between the two. The last rectangle stays
// there for CaptureByMode to grab, and app.fOutlineShown tells RemoveSelectionOutline whether
// there is an outline to erase.
void NormalizeRect(RECT FAR* lprc)
{
    int16_t t;

    if (lprc->right < lprc->left) {
        t = lprc->left;
        lprc->left = lprc->right;
        lprc->right = t;
    }
    if (lprc->bottom < lprc->top) {
        t = lprc->top;
        lprc->top = lprc->bottom;
        lprc->bottom = t;
    }
}

// The text goes into a one-bit bitmap first, and combining that with the screen by SRCINVERT flips
// the letters alone. Without the bitmap the label is skipped.
static void InvertLabel(HDC hdc, HDC hdcMem, LPSTR lpszText, int16_t x, int16_t y)
{
    int nLength = lstrlen(lpszText);
    DWORD dwExtent = GetTextExtent(hdc, lpszText, nLength);
    int16_t cx = (int16_t)LOWORD(dwExtent);
    int16_t cy = (int16_t)HIWORD(dwExtent);
    HBITMAP hbm, hbmOld;

    (void)x;
    (void)y;
    hbm = CreateBitmap(cx, cy, 1, 1, NULL);
    if (!hbm)
        return;
    hbmOld = (HBITMAP)SelectObject(hdcMem, hbm);
    ExtTextOut(hdcMem, 0, 0, 0, NULL, lpszText, (UINT)nLength, NULL);
    BitBlt(hdc, x, y, cx, cy, hdcMem, 0, 0, SRCINVERT);
    // A bitmap cannot be deleted while a DC holds it, so the old one goes back first.
    SelectObject(hdcMem, hbmOld);
    DeleteObject(hbm);
}

void DrawSelectionOutline(HDC hdc, RECT FAR* lprc, BOOL fLabels)
{
    RECT rc = *lprc;
    char szSize[80], szPos[80];
    DWORD dwSize, dwPos;
    int16_t xSize, ySize;
    HDC hdcMem;

    // A press gives an empty rectangle, so nothing is drawn then, and the erase at the first move
    // draws nothing either.
    if (IsRectEmpty(&rc))
        return;

    // Negative extents run a strip backwards: for 10,20,110,70 the left edge starts at y 70 with
    // height -50, the bottom edge at x 110 with width -100.
    PatBlt(hdc, rc.left, rc.top, rc.right - rc.left, 1, DSTINVERT);
    PatBlt(hdc, rc.left, rc.bottom, 1, rc.top - rc.bottom, DSTINVERT);
    PatBlt(hdc, rc.right - 1, rc.top, 1, rc.bottom - rc.top, DSTINVERT);
    PatBlt(hdc, rc.right, rc.bottom - 1, rc.left - rc.right, 1, DSTINVERT);

    if (!fLabels)
        return;

    wsprintf(szSize, "%dx%d", rc.right - rc.left, rc.bottom - rc.top);
    wsprintf(szPos, "%d,%d", rc.left, rc.top);
    dwSize = GetTextExtent(hdc, szSize, lstrlen(szSize));
    dwPos = GetTextExtent(hdc, szPos, lstrlen(szPos));
    (void)dwPos;
    // Centres the size label: edges 10 and 110 with a 40-pixel text give (120 - 40) / 2 = 40.
    xSize = (int16_t)((int16_t)(rc.left + rc.right - (int16_t)LOWORD(dwSize)) / 2);
    ySize = (int16_t)((int16_t)(rc.top + rc.bottom - (int16_t)HIWORD(dwSize)) / 2);

    hdcMem = CreateCompatibleDC(hdc);
    SetTextColor(hdcMem, RGB(255, 255, 255));
    SetBkColor(hdcMem, RGB(0, 0, 0));
    InvertLabel(hdc, hdcMem, szSize, xSize, ySize);
    InvertLabel(hdc, hdcMem, szPos, rc.left, rc.top);
    DeleteDC(hdcMem);
}

void TrackRubberBand(WORD wEvent, int16_t x, int16_t y)
{
    HDC hdc = CreateDC("DISPLAY", NULL, NULL, NULL);

    switch (wEvent) {
    case WM_RBUTTONDOWN:
        app.hcurSaved = SetCursor(LoadCursor(NULL, IDC_CROSS));
        app.fOutlineShown = 1;
        app.ptAnchor.x = x;
        app.ptAnchor.y = y;
        SetRect(&app.rcSelect, x, y, x, y);
        NormalizeRect(&app.rcSelect);
        DrawSelectionOutline(hdc, &app.rcSelect, TRUE);
        break;
    case WM_MOUSEMOVE:
        DrawSelectionOutline(hdc, &app.rcSelect, TRUE);
        // The fixed anchor lets the drag cross over itself: from 100,100 to 60,140 the sorted
        // rectangle is 60,100,100,140.
        SetRect(&app.rcSelect, app.ptAnchor.x, app.ptAnchor.y, x, y);
        NormalizeRect(&app.rcSelect);
        DrawSelectionOutline(hdc, &app.rcSelect, TRUE);
        break;
    case WM_RBUTTONUP:
        // Erased before CaptureOrDelay, which may grab at once and would put the outline in the
        // picture.
        DrawSelectionOutline(hdc, &app.rcSelect, TRUE);
        app.fOutlineShown = 0;
        SetCursor(app.hcurSaved);
        CaptureOrDelay(app.hwndMain);
        break;
    }
    DeleteDC(hdc);
}

static void PlaceFixedFrame(int16_t x, int16_t y)
{
    // Halving drops an odd pixel: a width of 101 gives 50 on either side, a frame 100 wide.
    int16_t hw = (int16_t)((int16_t)app.wFixedWidth / 2);
    int16_t hh = (int16_t)((int16_t)app.wFixedHeight / 2);

    SetRect(&app.rcSelect, x - hw, y - hh, x + hw, y + hh);
    NormalizeRect(&app.rcSelect);
}

void TrackFixedFrame(WORD wEvent, int16_t x, int16_t y)
{
    HDC hdc = CreateDC("DISPLAY", NULL, NULL, NULL);

    switch (wEvent) {
    case WM_RBUTTONDOWN:
        app.hcurSaved = SetCursor(LoadCursor(NULL, IDC_CROSS));
        app.fOutlineShown = 1;
        PlaceFixedFrame(x, y);
        DrawSelectionOutline(hdc, &app.rcSelect, FALSE);
        break;
    case WM_MOUSEMOVE:
        DrawSelectionOutline(hdc, &app.rcSelect, FALSE);
        PlaceFixedFrame(x, y);
        DrawSelectionOutline(hdc, &app.rcSelect, FALSE);
        break;
    case WM_RBUTTONUP:
        DrawSelectionOutline(hdc, &app.rcSelect, FALSE);
        app.fOutlineShown = 0;
        SetCursor(app.hcurSaved);
        CaptureOrDelay(app.hwndMain);
        break;
    }
    DeleteDC(hdc);
}

/* The program ends in the middle of a selection: the outline on the screen is removed, as the
   release would have removed it. */
void RemoveSelectionOutline(void)
{
    HDC hdc;

    if (!app.fOutlineShown)
        return;
    hdc = CreateDC("DISPLAY", NULL, NULL, NULL);
    // The label flag must match the one used in drawing, or the labels would be inverted onto the
    // screen instead of removed.
    DrawSelectionOutline(hdc, &app.rcSelect, app.wCaptureMode == IDM_RECTANGLE);
    DeleteDC(hdc);
    SetCursor(app.hcurSaved);
    app.fOutlineShown = 0;
}

void HookMouseEvent(WORD wEvent, int16_t x, int16_t y)
{
    if (!app.fCapturing)
        return;
    if (app.wCaptureMode == IDM_RECTANGLE)
        TrackRubberBand(wEvent, x, y);
    else
        TrackFixedFrame(wEvent, x, y);
}
