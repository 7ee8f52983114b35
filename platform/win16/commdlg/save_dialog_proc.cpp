// The Save dialog's procedure. The caller's hook (OFN_ENABLEHOOK) sees every message first, from
// WM_INITDIALOG on (which it gets with the OPENFILENAME record, once the standard controls are
// filled): when it answers non-zero the dialog does nothing more with the message. So the hook
// gets every WM_COMMAND of every control, its own and the standard ones, and IDOK before the
// dialog checks the name; answering TRUE to IDOK keeps the dialog open.
#include "commdlg/save_dialog.h"

#include <algorithm>

namespace win16::commdlg {
namespace {

BOOL call_hook(const SaveDialog& d, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const OPENFILENAME& ofn = *d.ofn;
    if (!(ofn.Flags & OFN_ENABLEHOOK) || !ofn.lpfnHook) return FALSE;
    return ofn.lpfnHook(hwnd, message, wParam, lParam);
}

void set_up_controls(SaveDialog& d) {
    const OPENFILENAME& ofn = *d.ofn;
    HWND hwnd = d.dialog;
    SetWindowText(hwnd, ofn.lpstrTitle ? ofn.lpstrTitle : "Save As");
    if (HWND read_only = GetDlgItem(hwnd, chx1)) {
        if (ofn.Flags & OFN_HIDEREADONLY) ShowWindow(read_only, SW_HIDE);
        else CheckDlgButton(hwnd, chx1, (ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    }
    if (HWND help = GetDlgItem(hwnd, pshHelp); help && !(ofn.Flags & OFN_SHOWHELP)) ShowWindow(help, SW_HIDE);
    // File names here tell case apart: the name box keeps what the user types, whatever case
    // the template asks of it (templates made for the platform ask for lower case).
    if (HWND name = GetDlgItem(hwnd, edt1))
        SetWindowLong(name, GWL_STYLE, GetWindowLong(name, GWL_STYLE) & ~(ES_LOWERCASE | ES_UPPERCASE));
    fill_filters(d);
    fill_volumes(d);
    choose_start_folder(d);
    SendDlgItemMessage(hwnd, edt1, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

BOOL init_dialog(HWND hwnd, WPARAM focus, SaveDialog* d) {
    if (!d) return TRUE;
    d->dialog = hwnd;
    set_up_controls(*d);
    if ((d->ofn->Flags & OFN_ENABLEHOOK) && d->ofn->lpfnHook)
        return d->ofn->lpfnHook(hwnd, WM_INITDIALOG, focus, reinterpret_cast<LPARAM>(d->ofn));
    return TRUE;  // the focus goes to the first control that takes it: the name box
}

void command(SaveDialog& d, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    switch (id) {
    case IDOK: press_ok(d); break;
    case IDCANCEL: EndDialog(d.dialog, FALSE); break;
    case lst1:
        if (code == LBN_SELCHANGE) {
            pick_file(d);
        } else if (code == LBN_DBLCLK) {
            // A double-click is OK for that file, and the hook hears of it as of any OK.
            pick_file(d);
            SendMessage(d.dialog, WM_COMMAND, IDOK, MAKELPARAM(GetDlgItem(d.dialog, IDOK).value, BN_CLICKED));
        }
        break;
    case lst2:
        if (code == LBN_DBLCLK) open_selected_folder(d);
        break;
    case cmb1:
        if (code == CBN_SELCHANGE) choose_filter(d);
        break;
    case cmb2:
        if (code == CBN_SELCHANGE) choose_volume(d);
        break;
    default: break;
    }
}

}  // namespace

BOOL CALLBACK save_dialog_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return init_dialog(hwnd, wParam, reinterpret_cast<SaveDialog*>(lParam));
    SaveDialog* d = open_dialog_for(hwnd);
    // Before WM_INITDIALOG only the lists' measuring can come: it needs nothing but the font.
    if (!d) return message == WM_MEASUREITEM ? measure_item(hwnd, lParam) : FALSE;
    if (BOOL answer = call_hook(*d, hwnd, message, wParam, lParam)) return answer;
    switch (message) {
    case WM_COMMAND: command(*d, wParam, lParam); return TRUE;
    case WM_MEASUREITEM: return measure_item(hwnd, lParam);
    case WM_DRAWITEM: return draw_item(*d, lParam);
    default: return FALSE;
    }
}

int tell_user(const SaveDialog& d, const std::string& text, UINT type) {
    char title[128] = "";
    GetWindowText(d.dialog, title, sizeof title);
    return MessageBox(d.dialog, text.c_str(), title[0] ? title : "Save As", type);
}

std::string control_text(HWND dialog, int id) {
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl) return {};
    std::string text(static_cast<size_t>(GetWindowTextLength(ctl)) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowText(ctl, text.data(), static_cast<int>(text.size())))));
    return text;
}

}  // namespace win16::commdlg
