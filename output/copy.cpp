/* copy.cpp: the picture onto the clipboard as a bitmap. */
#include "pictavo.h"
#include "state.h"

void CopyCapture(HWND hwnd)
{
    HCURSOR hcurOld;
    BITMAP bm;
    DWORD dwBytes;
    HGLOBAL hBits;
    void FAR* lpBits;
    HBITMAP hbmCopy = 0;

    /* A capture that stored no picture leaves nothing to copy. */
    if (!app.hbmCapture || !GetObject(app.hbmCapture, sizeof(BITMAP), &bm)) {
        MessageBox(hwnd, "There is no picture to copy.  Capture one first.", app.szAppName,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    hcurOld = SetCursor(LoadCursor(NULL, IDC_WAIT));

    /* The staging block holds exactly the picture's bits, however large the picture. */
    dwBytes = (DWORD)(WORD)bm.bmWidthBytes * (DWORD)(WORD)bm.bmHeight * (DWORD)bm.bmPlanes;
    hBits = GlobalAlloc(GMEM_MOVEABLE, dwBytes);
    lpBits = hBits ? GlobalLock(hBits) : NULL;
    if (lpBits) {
        GetBitmapBits(app.hbmCapture, (LONG)dwBytes, lpBits);
        bm.bmBits = lpBits;
        hbmCopy = CreateBitmapIndirect(&bm);
        GlobalUnlock(hBits);
    }
    if (hBits)
        GlobalFree(hBits);

    if (!hbmCopy) {
        SetCursor(hcurOld);
        MessageBox(hwnd, "There is not enough memory to copy the picture.", app.szAppName,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (OpenClipboard(hwnd)) {
        EmptyClipboard();
        SetClipboardData(CF_BITMAP, hbmCopy);
        CloseClipboard();
    }
    else {
        /* Another window holds the clipboard open: the copy was not taken, and is ours to drop. */
        DeleteObject(hbmCopy);
        SetCursor(hcurOld);
        MessageBox(hwnd, "The clipboard is in use by another program.  Try again later.", app.szAppName,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetCursor(hcurOld);
}
