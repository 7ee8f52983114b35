/* command.cpp: the command dispatcher. */
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

// Carries out the menu commands of the main window: DoCommand picks a branch by id, and the
// helpers open modal dialogs, switch the capture mode, flip options or clear the picture. The
// settings live in the shared app record, so each helper that changes a mode or option also
// updates its menu check mark.
static void RunDialog(HWND hwnd, LPCSTR lpszTemplate, FARPROC lpfnProc)
{
    FARPROC lpProc;

    lpProc = MakeProcInstance(lpfnProc, app.hInst);
    DialogBox(app.hInst, lpszTemplate, hwnd, (DLGPROC)lpProc);
    FreeProcInstance(lpProc);
}

static void SwitchCaptureMode(HWND hwnd, WORD id)
{
    HMENU hmenu;

    // The result of the dialog is not passed back, so the mode changes after Cancel too, with the
    // earlier size kept.
    if (id == IDM_FIXEDRECT)
        RunDialog(hwnd, "SIZE", (FARPROC)FIXDLGPROC);

    if (id == IDM_RECTANGLE || id == IDM_FIXEDRECT) {
        // The flag keeps the hook calls paired: going from IDM_RECTANGLE to IDM_FIXEDRECT leaves
        // the installed hook alone.
        if (!app.fHookInstalled) {
            SetMouseHook(hwnd, TRUE);
            app.fHookInstalled = 1;
        }
    }
    else {
        if (app.fHookInstalled) {
            SetMouseHook(hwnd, FALSE);
            app.fHookInstalled = 0;
        }
    }

    hmenu = GetMenu(hwnd);
    // The old mark must go before wCaptureMode is overwritten, as that field is the record of
    // which item carries it.
    CheckMenuItem(hmenu, app.wCaptureMode, MF_BYCOMMAND | MF_UNCHECKED);
    app.wCaptureMode = id;
    CheckMenuItem(hmenu, app.wCaptureMode, MF_BYCOMMAND | MF_CHECKED);
}

static void ToggleOption(HWND hwnd, WORD id, WORD FAR* lpfFlag)
{
    *lpfFlag = (WORD)(*lpfFlag ? 0 : 1);
    CheckMenuItem(GetMenu(hwnd), id, MF_BYCOMMAND | (*lpfFlag ? MF_CHECKED : MF_UNCHECKED));
}

static void ClearImage(HWND hwnd)
{
    app.fShowSplash = 0;
    // Zeroes the picture handles before UpdateWindow forces the repaint.
    FreePicture();
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    app.fHaveImage = 0;
}

void DoCommand(HWND hwnd, WORD id)
{
    switch (id) {
    case IDM_SAVE:
        SaveCapture();
        break;
    case IDM_COPY:
        CopyCapture(hwnd);
        break;
    case IDM_PRINT:
        PrintCapture();
        break;
    case IDM_EXIT:
        // Posted, so this command returns before the window starts to close.
        PostMessage(hwnd, WM_CLOSE, 0, 0L);
        break;
    case IDM_ABOUT:
        RunDialog(hwnd, "About", (FARPROC)ABOUTDLGPROC);
        break;
    case IDM_WINDOW:
    case IDM_CLIENT:
    case IDM_RECTANGLE:
    case IDM_FIXEDRECT:
    case IDM_ACTIVEWINDOW:
    case IDM_DESKTOP:
        SwitchCaptureMode(hwnd, id);
        break;
    case IDM_CAPTURECURSOR:
        ToggleOption(hwnd, id, &app.fCaptureCursor);
        break;
    case IDM_ENABLETIMER:
        ToggleOption(hwnd, id, &app.fTimerEnabled);
        break;
    case IDM_SETTIMER:
        RunDialog(hwnd, "TIMER", (FARPROC)TIMERDLGPROC);
        break;
    case IDM_FULLSCREEN:
        ShowFullScreen(hwnd);
        break;
    case IDM_BITMAPINFO:
        RunDialog(hwnd, "INFO", (FARPROC)INFODLGPROC);
        break;
    case IDM_CLEARIMAGE:
        ClearImage(hwnd);
        break;
    case IDM_ZOOM50:
    case IDM_ZOOM100:
    case IDM_ZOOM200:
    case IDM_ZOOM400:
        SetZoom(hwnd, id);
        break;
    case IDM_CAPTURE:
        StartCapture(hwnd);
        break;
    case IDM_HELPCONTENTS:
        WinHelp(hwnd, "PICTAVO.HLP", HELP_INDEX, 0L);
        break;
    }
}
