/* save.cpp: saving the picture as a bitmap file through the Save dialog (or as a PNG picture,
   save_png.cpp). */
#include "commdlg.h"
#include "dialogs.h"
#include "imaging.h"
#include "pictavo.h"
#include "state.h"

// Saves the captured picture under a name, format and depth chosen in a customised Save dialog.
// SaveCapture proposes a choice, RunSaveDialog shows the common dialog, and FILESAVEHOOKPROC turns
// the choice into checked buttons and back. The choice travels as one DWORD, file type in the low
// word and bits per pixel in the high word, through the dialog structure's lCustData. SaveCapture
// then builds a DIB to match, writes it as a bitmap or PNG file, and shows a small window with the
// file's name meanwhile.
static char szSaveTitle[50];
static char szSaveFile[144];
// Points at the structure local to RunSaveDialog, so it is valid only while the dialog is up.
static LPOPENFILENAME lpSaveOfn;
static DWORD dwSaveChoice;
// The file type chosen in the last dialog that ended with OK, counted from 1; SaveCapture passes
// it to IsPngSave.
static DWORD nSaveFilter;

static WORD ProposeDepth(void)
{
    HDC hdc = CreateDC("DISPLAY", NULL, NULL, NULL);
    // Colour may be spread over planes: 1 bit per pixel on 4 planes makes 4 bits, while a 16-bit
    // display falls through to 24.
    int16_t nBits = (int16_t)(GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES));

    DeleteDC(hdc);
    if (nBits <= 1)
        return 1;
    if (nBits <= 4)
        return 4;
    if (nBits <= 8)
        return 8;
    /* Deeper displays than 24 bits are saved at 24 bits, the deepest a bitmap file offers. */
    return 24;
}

static BOOL IsChecked(HWND hdlg, int id)
{
    return SendDlgItemMessage(hdlg, id, BM_GETCHECK, 0, 0L) != 0;
}

// Leaves idKeep as the only depth that is checked and enabled, since an RLE format works at a
// single depth. The others are unchecked before they are disabled, so that the IDOK handler, which
// looks only at check marks, can't pick one up.
static void KeepOnlyDepth(HWND hdlg, int idKeep, int idA, int idB, int idC)
{
    int ids[3];
    int i;

    ids[0] = idA;
    ids[1] = idB;
    ids[2] = idC;
    for (i = 0; i < 3; i++)
        if (IsChecked(hdlg, ids[i]))
            SendDlgItemMessage(hdlg, ids[i], BM_SETCHECK, 0, 0L);
    EnableWindow(GetDlgItem(hdlg, idKeep), TRUE);
    SendDlgItemMessage(hdlg, idKeep, BM_SETCHECK, 1, 0L);
    for (i = 0; i < 3; i++)
        EnableWindow(GetDlgItem(hdlg, ids[i]), FALSE);
}

static void ShowFileTypePanel(HWND hdlg)
{
    RECT rcGroup, rcDlg;

    GetWindowRect(GetDlgItem(hdlg, IDC_FILETYPEGROUP), &rcGroup);
    GetWindowRect(hdlg, &rcDlg);
    // The height is stretched to reach just below the group, with the group's left margin repeated
    // underneath. With the dialog's corner at (50, 100) and the group's left at 60 and bottom at
    // 400, it becomes 300 + 10 = 310. SWP_NOMOVE makes the position arguments ignored.
    SetWindowPos(hdlg, NULL, rcDlg.left, rcDlg.top, rcDlg.right - rcDlg.left,
                 (rcGroup.bottom - rcDlg.top) + (rcGroup.left - rcDlg.left), SWP_NOMOVE | SWP_NOZORDER);
    // The panel opens once and isn't folded away again, so the button has no further use; the
    // focus moves off it.
    EnableWindow(GetDlgItem(hdlg, IDC_FILETYPEBTN), FALSE);
    SetFocus(GetDlgItem(hdlg, IDC_FILETYPEGROUP));
}

// Returning FALSE for commands lets the common dialog carry on with its own handling, which it
// needs for OK and for a change of file type.
BOOL FAR PASCAL FILESAVEHOOKPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    int idType, idDepth;
    WORD wType, wDepth;

    switch (message) {
    case WM_INITDIALOG:
        lpSaveOfn = (LPOPENFILENAME)lParam;
        dwSaveChoice = (DWORD)lpSaveOfn->lCustData;
        if (LOWORD(dwSaveChoice) == IDC_RGB)
            idType = IDC_RGB;
        else if (LOWORD(dwSaveChoice) == IDC_RLE4)
            idType = IDC_RLE4;
        else
            idType = IDC_RLE8;
        SendDlgItemMessage(hdlg, idType, BM_SETCHECK, 1, 0L);
        // Runs the type's own WM_COMMAND case below, so the depth buttons are enabled or grayed to
        // suit before a depth is checked.
        SendMessage(hdlg, WM_COMMAND, (WPARAM)idType, 0L);
        switch (HIWORD(dwSaveChoice)) {
        case 24: idDepth = IDC_BPP24; break;
        case 4: idDepth = IDC_BPP4; break;
        case 8: idDepth = IDC_BPP8; break;
        default: idDepth = IDC_BPP1; break;
        }
        SendDlgItemMessage(hdlg, idDepth, BM_SETCHECK, 1, 0L);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            // The buttons are read here because they are gone once the dialog closes. RLE8 and 24
            // bits are what remains when no other button is checked.
            if (IsChecked(hdlg, IDC_RGB))
                wType = IDC_RGB;
            else if (IsChecked(hdlg, IDC_RLE4))
                wType = IDC_RLE4;
            else
                wType = IDC_RLE8;
            if (IsChecked(hdlg, IDC_BPP1))
                wDepth = 1;
            else if (IsChecked(hdlg, IDC_BPP4))
                wDepth = 4;
            else if (IsChecked(hdlg, IDC_BPP8))
                wDepth = 8;
            else
                wDepth = 24;
            lpSaveOfn->lCustData = (LPARAM)(DWORD)MAKELONG(wType, wDepth);
            return FALSE;
        case IDC_FILETYPEBTN:
            ShowFileTypePanel(hdlg);
            return FALSE;
        case IDC_RGB:
            EnableWindow(GetDlgItem(hdlg, IDC_BPP1), TRUE);
            EnableWindow(GetDlgItem(hdlg, IDC_BPP4), TRUE);
            EnableWindow(GetDlgItem(hdlg, IDC_BPP8), TRUE);
            EnableWindow(GetDlgItem(hdlg, IDC_BPP24), TRUE);
            return FALSE;
        case IDC_RLE4:
            KeepOnlyDepth(hdlg, IDC_BPP4, IDC_BPP1, IDC_BPP8, IDC_BPP24);
            return FALSE;
        case IDC_RLE8:
            KeepOnlyDepth(hdlg, IDC_BPP8, IDC_BPP1, IDC_BPP4, IDC_BPP24);
            return FALSE;
        case cmb1:
            // Needs the live structure, because the default extension is changed in it.
            ChooseSaveType(hdlg, lpSaveOfn);
            return FALSE;
        }
        return FALSE;
    }
    return FALSE;
}

// Returns TRUE with the path and choice filled in. On Cancel or a dialog failure it returns FALSE
// with an empty path and a zero choice. lpdwChoice may be NULL when the caller doesn't want the
// choice.
BOOL RunSaveDialog(HWND hwndOwner, LPSTR lpszPath, DWORD FAR* lpdwChoice)
{
    // Pairs of label and pattern; the literal's own terminator supplies the second zero that ends
    // the list. The order must agree with SAVE_FILTER_PNG, which is compared with the position
    // chosen.
    static const char szFilter[] = "Bitmaps (*.BMP)\0*.BMP\0PNG pictures (*.PNG)\0*.PNG\0";
    DWORD dwLocal = 0;
    OPENFILENAME ofn;
    FARPROC lpProc;
    BOOL fResult;

    if (!lpdwChoice)
        lpdwChoice = &dwLocal;
    lstrcpy(szSaveFile, "*.BMP");
    LoadString(app.hInst, 1, szSaveTitle, sizeof(szSaveTitle));
    lpProc = MakeProcInstance((FARPROC)FILESAVEHOOKPROC, app.hInst);

    ofn.lStructSize = OPENFILENAME_SIZE_WIN31;
    ofn.hwndOwner = hwndOwner;
    ofn.hInstance = app.hInst;
    ofn.lpstrFilter = szFilter;
    ofn.lpstrCustomFilter = NULL;
    ofn.nMaxCustFilter = 0;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = szSaveFile;
    ofn.nMaxFile = sizeof(szSaveFile);
    ofn.lpstrFileTitle = NULL;
    ofn.nMaxFileTitle = 0;
    ofn.lpstrInitialDir = NULL;
    ofn.lpstrTitle = szSaveTitle;
    // Without the two ENABLE flags the hook and the FILESAVE template named below would be
    // ignored.
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    ofn.nFileOffset = 0;
    ofn.nFileExtension = 0;
    ofn.lpstrDefExt = "bmp";
    ofn.lCustData = (LPARAM)*lpdwChoice;
    ofn.lpfnHook = (LPOFNHOOKPROC)lpProc;
    ofn.lpTemplateName = "FILESAVE";

    if (GetSaveFileName(&ofn)) {
        // The caller's buffer must have room for all that szSaveFile can hold, 144 characters.
        lstrcpy(lpszPath, szSaveFile);
        *lpdwChoice = (DWORD)ofn.lCustData;
        nSaveFilter = ofn.nFilterIndex;
        fResult = TRUE;
    }
    else {
        lpszPath[0] = '\0';
        *lpdwChoice = 0;
        fResult = FALSE;
    }
    FreeProcInstance(lpProc);
    return fResult;
}

BOOL FAR PASCAL SAVINGDLGPROC(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(hdlg, IDC_SAVEFILE, (LPCSTR)lParam);
        return TRUE;
    case WM_SETFOCUS:
        MessageBeep(0);
        return TRUE;
    case WM_DESTROY:
        return TRUE;
    }
    return FALSE;
}

void SaveCapture(void)
{
    WORD wType = IDC_RGB;
    WORD wDepth;
    DWORD dwChoice, dwCompression;
    char szPath[256];
    HDIB hdib;
    BOOL fPng;
    FARPROC lpProc = NULL;

    /* A capture that stored no picture leaves nothing to save: say so rather than write nothing. */
    if (!app.hbmCapture) {
        MessageBox(app.hwndMain, "There is no picture to save.  Capture one first.", app.szAppName,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    wDepth = ProposeDepth();
    // For an 8-bit display this puts IDC_RGB in the low word and 8 in the high word, the layout
    // the hook unpacks.
    dwChoice = (DWORD)MAKELONG(wType, wDepth);
    if (!RunSaveDialog(app.hwndMain, szPath, &dwChoice))
        return;
    fPng = IsPngSave(szPath, nSaveFilter);

    if (LOWORD(dwChoice) == IDC_RLE4)
        dwCompression = BI_RLE4;
    else if (LOWORD(dwChoice) == IDC_RLE8)
        dwCompression = BI_RLE8;
    else
        dwCompression = BI_RGB;

    // lpProc stays NULL when a modeless window already exists, so only a procedure instance made
    // here is freed at the end.
    if (!app.hwndModeless) {
        lpProc = MakeProcInstance((FARPROC)SAVINGDLGPROC, app.hInst);
        app.hwndModeless = CreateDialogParam(app.hInst, "SAVING", app.hwndMain, (DLGPROC)lpProc,
                                             (LPARAM)(LPSTR)szPath);
    }

    /* A PNG is made from the picture's every colour: 24 bits, which the PNG keeps, or a palette
       when there are few enough. */
    if (fPng)
        hdib = MakeDibFormat(app.hbmCapture, 24, BI_RGB, app.hpalCapture);
    else
        hdib = MakeDibFormat(app.hbmCapture, HIWORD(dwChoice), dwCompression, app.hpalCapture);
    if (hdib) {
        // Both writers return 0 for success, so any other value is a failure.
        if (fPng ? SavePNG(hdib, szPath) : SaveDIB(hdib, szPath))
            MessageBox(NULL, "Could not save bitmap", "SaveDIB error", MB_OK | MB_ICONEXCLAMATION);
        FreeDib(hdib);
    }
    else {
        /* No DIB (memory ran out): nothing was written, and the user must not think otherwise. */
        MessageBox(NULL, "Could not save bitmap", "SaveDIB error", MB_OK | MB_ICONEXCLAMATION);
    }

    // The window goes before its procedure instance, because DestroyWindow still sends it messages
    // such as WM_DESTROY.
    if (app.hwndModeless)
        DestroyWindow(app.hwndModeless);
    if (lpProc)
        FreeProcInstance(lpProc);
    // Cleared so that the next save creates its window anew.
    app.hwndModeless = 0;
}
