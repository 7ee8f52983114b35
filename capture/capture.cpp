/* capture.cpp: capture control, from the capture command to a stored picture. */
#include "capture.h"

#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

/* The platform's timer takes its period as 16-bit milliseconds, which holds at most 65 seconds.
   Longer delays tick once a second and count the seconds down in wSecondsLeft. */
#define MAXTIMERSECONDS 65

static void GetScreenRect(RECT FAR* lprc)
{
    HDC hdc = CreateDC("DISPLAY", NULL, NULL, NULL);

    lprc->left = 0;
    lprc->top = 0;
    lprc->right = (int16_t)GetDeviceCaps(hdc, HORZRES);
    lprc->bottom = (int16_t)GetDeviceCaps(hdc, VERTRES);
    DeleteDC(hdc);
}

static void PumpMessages(void)
{
    MSG msg;

    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        /* The end of the program (a close handled here, a signal) belongs to the message loop:
           taken here and dropped, it would leave a process running with no window. */
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            return;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

/* Another program can close its window at any moment, between the pick and the grab too. */
static void ReportWindowClosed(void)
{
    MessageBox(NULL, "The window has closed.  Can't capture.", app.szAppName, MB_OK | MB_ICONEXCLAMATION);
}

/* A grab that gave no picture is said so, not passed over: the window to capture had gone, the
   screen could not be read (a desktop that gives no screenshots), or the picture was too large
   for the memory left. */
static void ReportGrabFailure(HWND hwndGrabbed)
{
    char szReason[256];
    char szText[320];

    if (hwndGrabbed && !IsWindow(hwndGrabbed)) {
        ReportWindowClosed();
        return;
    }
    if (GetGrabFailure(szReason, sizeof(szReason))) {
        wsprintf(szText, "Cannot read the screen.  No picture was made.\n\n%s", (LPSTR)szReason);
        MessageBox(NULL, szText, app.szAppName, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MessageBox(NULL, "The picture could not be made.  There may not be enough memory for it.",
               app.szAppName, MB_OK | MB_ICONEXCLAMATION);
}

/* The desktop window picked in a window mode. Unlike the Desktop mode it stores the picture
   itself and skips the ending of CaptureByMode: the splash flag keeps its value and the main
   window is repainted only when FinishCapture shows it again. */
static void CaptureWholeScreen(void)
{
    RECT rc;

    GetScreenRect(&rc);
    lstrcpy(app.szCaptureTitle, "Entire screen");
    PumpMessages();
    app.hbmCapture = GrabScreenRect(&rc, app.fCaptureCursor);
    app.hpalCapture = app.hbmCapture ? GrabSystemPalette() : 0;
    if (!app.hbmCapture)
        ReportGrabFailure(NULL);
}

void CaptureByMode(HWND hwnd, WORD wMode)
{
    RECT rc;
    HBITMAP hbm = 0;
    HPALETTE hpal = 0;
    HWND hwndGrabbed = NULL;
    BOOL fGrabbed = TRUE;

    switch (wMode) {
    case IDM_DESKTOP:
        GetScreenRect(&rc);
        lstrcpy(app.szCaptureTitle, "Entire screen");
        PumpMessages();
        hbm = GrabScreenRect(&rc, app.fCaptureCursor);
        break;

    case IDM_RECTANGLE:
        lstrcpy(app.szCaptureTitle, "User selected portion");
        hbm = GrabScreenRect(&app.rcSelect, app.fCaptureCursor);
        break;

    case IDM_FIXEDRECT:
        lstrcpy(app.szCaptureTitle, "Fixed Size Rectangle");
        hbm = GrabScreenRect(&app.rcSelect, app.fCaptureCursor);
        break;

    case IDM_WINDOW:
    case IDM_CLIENT:
    case IDM_ACTIVEWINDOW:
        if (wMode == IDM_ACTIVEWINDOW)
            app.hwndTarget = GetActiveWindow();
        if (app.hwndTarget == GetDesktopWindow()) {
            CaptureWholeScreen();
            return;
        }
        if (!app.hwndTarget) {
            MessageBox(NULL, "Cannot capture that window!", app.szAppName, MB_OK | MB_ICONEXCLAMATION);
            fGrabbed = FALSE;
        }
        else if (!IsWindow(app.hwndTarget)) {
            ReportWindowClosed();
            fGrabbed = FALSE;
        }
        else if (!IsWindowVisible(app.hwndTarget)) {
            MessageBox(NULL, "Window is not visible.  Can't capture.", app.szAppName,
                       MB_OK | MB_ICONEXCLAMATION);
            fGrabbed = FALSE;
        }
        else {
            SetWindowPos(app.hwndTarget, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_DRAWFRAME);
            UpdateWindow(app.hwndTarget);
            PumpMessages();
            GetWindowText(app.hwndTarget, app.szCaptureTitle, 100);
            hwndGrabbed = app.hwndTarget;
            hbm = GrabWindow(hwndGrabbed, (WORD)(wMode == IDM_CLIENT ? 2 : 1), app.fCaptureCursor);
        }
        break;

    default:
        MessageBox(NULL, "Invalid command", app.szAppName, MB_OK | MB_ICONSTOP);
        fGrabbed = FALSE;
        break;
    }

    if (!hbm && fGrabbed)
        ReportGrabFailure(hwndGrabbed);
    if (hbm)
        hpal = GrabSystemPalette();
    if (hbm)
        app.hbmCapture = hbm;
    if (hpal)
        app.hpalCapture = hpal;
    app.fShowSplash = 0;
    InvalidateRect(hwnd, NULL, FALSE);
    UpdateWindow(hwnd);
}

void FinishCapture(HWND hwnd)
{
    CaptureByMode(hwnd, app.wCaptureMode);
    ShowWindow(hwnd, SW_SHOW);
    app.fCapturing = 0;
    app.fHaveImage = 1;
}

/* Without a timer the capture would never end and the main window would stay hidden: the
   capture is given up with a message, as an attempt that stored nothing. */
static void GiveUpCapture(HWND hwnd)
{
    MessageBox(NULL, "No timer is available for the delay.  The capture was cancelled.",
               app.szAppName, MB_OK | MB_ICONEXCLAMATION);
    app.fShowSplash = 0;
    ShowWindow(hwnd, SW_SHOW);
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    app.fCapturing = 0;
    app.fHaveImage = 1;
}

void CaptureOrDelay(HWND hwnd)
{
    if (!app.fTimerEnabled) {
        FinishCapture(hwnd);
        return;
    }
    if (app.wTimerSeconds <= MAXTIMERSECONDS) {
        app.wSecondsLeft = 0;
        app.idCaptureTimer = SetTimer(hwnd, ID_CAPTURETIMER, (UINT)(WORD)(app.wTimerSeconds * 1000u), NULL);
    }
    else {
        app.wSecondsLeft = app.wTimerSeconds;
        app.idCaptureTimer = SetTimer(hwnd, ID_CAPTURETIMER, 1000, NULL);
    }
    if (!app.idCaptureTimer)
        GiveUpCapture(hwnd);
}

void CaptureTimerTick(HWND hwnd)
{
    if (!app.fCapturing)
        return;
    if (app.wSecondsLeft > 1) {
        app.wSecondsLeft--;
        return;
    }
    app.wSecondsLeft = 0;
    KillTimer(hwnd, app.idCaptureTimer);
    MessageBeep(0);
    FinishCapture(hwnd);
}

void StartCapture(HWND hwnd)
{
    if (app.fCapturing) {
        MessageBox(NULL, "Already capturing.  Try again later.", app.szAppName, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    app.fCapturing = 1;
    ShowWindow(hwnd, SW_HIDE);
    FreePicture();
    if (app.wCaptureMode == IDM_RECTANGLE || app.wCaptureMode == IDM_FIXEDRECT)
        return;
    if (app.wCaptureMode == IDM_WINDOW || app.wCaptureMode == IDM_CLIENT) {
        app.hwndTarget = PickWindow();
        /* The program is ending: nothing is grabbed, and the message loop ends it. */
        if (IsEndAsked()) {
            app.fCapturing = 0;
            return;
        }
    }
    CaptureOrDelay(hwnd);
}
