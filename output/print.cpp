/* print.cpp: printing the picture through the Print dialog. */
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

// Prints the captured picture: a dialog asks how it is to fill the page, then the picture goes to
// the print routine as a DIB. PrintCapture hands app.printOpts to PRINTDLGPROC, which writes the
// user's choice there on OK. The dialog's result then decides whether a DIB is made and printed at
// all. Because the options live in app, scale factors given once stay in force for later prints.
static PrintOptions FAR* lpPrintOpts;

/* The decimal reading of a factor field: blanks, an optional sign, digits; the low 16 bits. */
static int16_t ReadFactor(LPCSTR lpsz)
{
    char chFirst;
    long lValue = 0;

    while (*lpsz == ' ' || *lpsz == '\t')
        lpsz++;
    // The sign is remembered before it is skipped, and applied only after the digits are read.
    chFirst = *lpsz;
    if (chFirst == '+' || chFirst == '-')
        lpsz++;
    while (*lpsz >= '0' && *lpsz <= '9') {
        // Digits accumulate unsigned and wrap at 32 bits. The return then keeps the low 16, so
        // "70000" reads as 4464 (70000 - 65536), and text without leading digits reads as 0.
        lValue = (long)((unsigned long)lValue * 10u + (unsigned long)(*lpsz - '0')) & 0xFFFFFFFFL;
        lpsz++;
    }
    if (chFirst == '-')
        lValue = -lValue;
    return (int16_t)(WORD)(lValue & 0xFFFF);
}

static void EnableScaleFields(HWND hdlg, BOOL fEnable)
{
    EnableWindow(GetDlgItem(hdlg, IDC_XSCALE), fEnable);
    EnableWindow(GetDlgItem(hdlg, IDC_YSCALE), fEnable);
    EnableWindow(GetDlgItem(hdlg, IDC_XLABEL), fEnable);
    EnableWindow(GetDlgItem(hdlg, IDC_YLABEL), fEnable);
}

// Returning TRUE tells the dialog manager that the message is handled.
BOOL FAR PASCAL PRINTDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    char szText[100];

    switch (message) {
    case WM_INITDIALOG:
        lpPrintOpts = (PrintOptions FAR*)lParam;
        // Each opening starts at best fit, whatever mode the last print used, so the scale fields
        // start out disabled.
        CheckRadioButton(hdlg, IDC_BESTFIT, IDC_STRETCH, IDC_BESTFIT);
        EnableScaleFields(hdlg, FALSE);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            if (!lpPrintOpts) {
                EndDialog(hdlg, 0);
                return TRUE;
            }
            if (IsDlgButtonChecked(hdlg, IDC_BESTFIT))
                lpPrintOpts->wMode = IDC_BESTFIT;
            if (IsDlgButtonChecked(hdlg, IDC_STRETCH))
                lpPrintOpts->wMode = IDC_STRETCH;
            if (IsDlgButtonChecked(hdlg, IDC_SCALE))
                lpPrintOpts->wMode = IDC_SCALE;
            // Both fields are read in every mode. An empty one leaves the factor already in the
            // options unchanged.
            GetDlgItemText(hdlg, IDC_XSCALE, szText, 100);
            if (szText[0])
                lpPrintOpts->wXScale = ReadFactor(szText);
            GetDlgItemText(hdlg, IDC_YSCALE, szText, 100);
            if (szText[0])
                lpPrintOpts->wYScale = ReadFactor(szText);
            // PrintCapture goes on only for a result other than 0 and -1.
            EndDialog(hdlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(hdlg, 0);
            return TRUE;
        case IDC_BESTFIT:
        case IDC_STRETCH:
        case IDC_SCALE:
            CheckRadioButton(hdlg, IDC_BESTFIT, IDC_SCALE, (int)wParam);
            EnableScaleFields(hdlg, wParam == IDC_SCALE);
            return TRUE;
        }
        return TRUE;

    case WM_CLOSE:
        // Closing by the system menu takes the same way out as Cancel.
        PostMessage(hdlg, WM_COMMAND, IDCANCEL, 0L);
        return TRUE;
    }
    return FALSE;
}

void PrintCapture(void)
{
    FARPROC lpProc;
    int nResult;
    HDIB hdib;
    WORD wMode, wX, wY, wCode;

    /* A capture that stored no picture leaves nothing to print: say so rather than print nothing. */
    if (!app.hbmCapture) {
        MessageBox(app.hwndMain, "There is no picture to print.  Capture one first.", app.szAppName,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    lpProc = MakeProcInstance((FARPROC)PRINTDLGPROC, app.hInst);
    nResult = DialogBoxParam(app.hInst, "PRINT", app.hwndMain, (DLGPROC)lpProc, (LPARAM)(LPVOID)&app.printOpts);
    // The dialog is modal, so its procedure is no longer needed once DialogBoxParam returns.
    FreeProcInstance(lpProc);
    // 0 is Cancel; -1 means the dialog could not be created.
    if (nResult == 0 || nResult == -1)
        return;

    hdib = MakeDib(app.hbmCapture, app.hpalCapture);
    if (!hdib) {
        /* Nothing can be printed; the user must not wait for a page that never comes. */
        MessageBox(app.hwndMain, "There is not enough memory to print the picture.", app.szAppName,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // PrintDibJob gets 1 for best fit, 2 for stretch and 3 for scale; only mode 3 carries factors.
    if (app.printOpts.wMode == IDC_STRETCH) {
        wMode = 2;
        wX = 0;
        wY = 0;
    }
    else if (app.printOpts.wMode == IDC_SCALE) {
        wMode = 3;
        wX = (WORD)app.printOpts.wXScale;
        wY = (WORD)app.printOpts.wYScale;
    }
    else {
        wMode = 1;
        wX = 0;
        wY = 0;
    }
    wCode = PrintDibJob(hdib, wMode, wX, wY, app.szCaptureTitle);
    if (wCode)
        ReportDibError(wCode);
    // The DIB is released whether or not the print job succeeded.
    FreeDib(hdib);
}
