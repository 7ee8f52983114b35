/* save_png.cpp: PNG pictures beside the bitmap files.  The Save dialog offers them as its second
   file type.  The name of the file decides first: one ending in ".png" is a PNG and one ending in
   ".bmp" a bitmap file, whatever type is chosen; any other name follows the type chosen.  A PNG
   keeps every pixel of the picture as it is, so the file-type panel's choices do not apply to it
   and are grayed while the PNG type is chosen. */
#include "commdlg.h"
#include "dialogs.h"
#include "pictavo.h"

static BOOL HasExtension(LPCSTR lpszPath, LPCSTR lpszExt)
{
    int nPath = lstrlen(lpszPath);
    int nExt = lstrlen(lpszExt);

    return nPath > nExt && lstrcmpi(lpszPath + nPath - nExt, lpszExt) == 0;
}

BOOL IsPngSave(LPCSTR lpszPath, DWORD nFilterIndex)
{
    if (HasExtension(lpszPath, ".png"))
        return TRUE;
    if (HasExtension(lpszPath, ".bmp"))
        return FALSE;
    return nFilterIndex == SAVE_FILTER_PNG;
}

void ChooseSaveType(HWND hdlg, LPOPENFILENAME lpofn)
{
    static const int idPanel[7] = {IDC_RGB, IDC_RLE4, IDC_RLE8, IDC_BPP1, IDC_BPP4, IDC_BPP8, IDC_BPP24};
    BOOL fPng = SendDlgItemMessage(hdlg, cmb1, CB_GETCURSEL, 0, 0L) == SAVE_FILTER_PNG - 1;
    WORD idType;
    int i;

    /* A name typed without an extension gets the one of the type chosen. */
    lpofn->lpstrDefExt = fPng ? "png" : "bmp";
    if (fPng) {
        for (i = 0; i < 7; i++)
            EnableWindow(GetDlgItem(hdlg, idPanel[i]), FALSE);
        return;
    }
    for (i = 0; i < 3; i++)
        EnableWindow(GetDlgItem(hdlg, idPanel[i]), TRUE);
    if (IsDlgButtonChecked(hdlg, IDC_RLE4))
        idType = IDC_RLE4;
    else if (IsDlgButtonChecked(hdlg, IDC_RLE8))
        idType = IDC_RLE8;
    else
        idType = IDC_RGB;
    /* The hook's own handling of the checked type enables the depths that type allows. */
    SendMessage(hdlg, WM_COMMAND, (WPARAM)idType, 0L);
}
