/* dialogs.cpp: the Size, Timer, Bitmap Info and About dialogs. */
#include "dialogs.h"
#include "pictavo.h"
#include "state.h"

/* Reads an entry as the dialogs store it: an unsigned 16-bit number that must also be greater
   than 0 as a signed one; 0 when it is not such a number. */
static WORD ReadPositive(HWND hdlg, int id)
{
    // With NULL for the success flag, text that is not a number simply comes back as 0.
    WORD wValue = (WORD)GetDlgItemInt(hdlg, id, NULL, FALSE);

    // 32767 is the largest value accepted: 40000 fits a WORD but is -25536 when signed, so it
    // gives 0.
    return (int16_t)wValue > 0 ? wValue : 0;
}

static void ShowAndSelect(HWND hdlg, int id, WORD wValue)
{
    SetDlgItemInt(hdlg, id, wValue, FALSE);
    // The range 0 to 0xFFFF covers the whole text, so the first key typed replaces the old number.
    SendDlgItemMessage(hdlg, id, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    SetFocus(GetDlgItem(hdlg, id));
}

BOOL FAR PASCAL FIXDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    WORD wWidth, wHeight;

    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        // Closing from the system menu takes the same path as the Cancel button.
        PostMessage(hdlg, WM_COMMAND, IDCANCEL, 0L);
        return TRUE;
    case WM_INITDIALOG:
        SetDlgItemInt(hdlg, IDC_SIZEY, app.wFixedHeight, FALSE);
        ShowAndSelect(hdlg, IDC_SIZEX, app.wFixedWidth);
        // FALSE tells the dialog manager to leave the focus where ShowAndSelect put it.
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            wWidth = ReadPositive(hdlg, IDC_SIZEX);
            wHeight = ReadPositive(hdlg, IDC_SIZEY);
            // Each side is judged alone: with 100 and 0 entered, the width becomes 100 and the
            // height keeps its old value. The dialog closes either way.
            if (wWidth)
                app.wFixedWidth = wWidth;
            if (wHeight)
                app.wFixedHeight = wHeight;
            EndDialog(hdlg, 1);
        }
        else if (wParam == IDCANCEL)
            EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL FAR PASCAL TIMERDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    WORD wSeconds;

    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        PostMessage(hdlg, WM_COMMAND, IDCANCEL, 0L);
        return TRUE;
    case WM_INITDIALOG:
        ShowAndSelect(hdlg, IDC_TIMERSECS, app.wTimerSeconds);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK) {
            wSeconds = ReadPositive(hdlg, IDC_TIMERSECS);
            // A rejected entry leaves the earlier delay in force, so wTimerSeconds is never set to
            // 0 here.
            if (wSeconds)
                app.wTimerSeconds = wSeconds;
            EndDialog(hdlg, 1);
        }
        else if (wParam == IDCANCEL)
            EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL FAR PASCAL INFODLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    BITMAP bm;

    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        PostMessage(hdlg, WM_COMMAND, IDCANCEL, 0L);
        return TRUE;
    case WM_INITDIALOG:
        /* Without a picture there is nothing to measure: both fields show 0. */
        bm.bmWidth = 0;
        bm.bmHeight = 0;
        // A failed GetObject is treated like a missing picture, and the sizes are zeroed again in
        // case the call touched them.
        if (!app.hbmCapture || !GetObject(app.hbmCapture, sizeof(BITMAP), &bm)) {
            bm.bmWidth = 0;
            bm.bmHeight = 0;
        }
        SetDlgItemInt(hdlg, IDC_INFOWIDTH, (WORD)bm.bmWidth, FALSE);
        SetDlgItemInt(hdlg, IDC_INFOHEIGHT, (WORD)bm.bmHeight, FALSE);
        return FALSE;
    case WM_COMMAND:
        // This dialog only displays values, so OK and Cancel both just close it.
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL FAR PASCAL ABOUTDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        PostMessage(hdlg, WM_COMMAND, IDCANCEL, 0L);
        return TRUE;
    case WM_INITDIALOG:
        // The focus is set by hand, hence the FALSE returned below; Enter or Space then closes the
        // box.
        SetFocus(GetDlgItem(hdlg, IDOK));
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL)
            EndDialog(hdlg, 0);
        return TRUE;
    }
    return FALSE;
}
