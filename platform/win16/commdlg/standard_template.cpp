// The built-in Save dialog template, and running a dialog from a template table.
//
// The dialog manager makes dialogs from the program's resources only (DialogBoxParam takes a
// name), so the run below does what it does for a table of ours: the same DialogState, the
// same dialog class and DefDlgProc, the same measures of the template's font, the same loop.
#include "commdlg/standard_template.h"

#include <algorithm>
#include <memory>

#include "commdlg.h"
#include "internal/gdi_internal.h"
#include "user/dialog_state.h"
#include "user/window_internal.h"

namespace win16::commdlg {
namespace {

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kList = kChild | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER |
                           WS_VSCROLL | WS_TABSTOP;
constexpr uint32_t kLabel = kChild | SS_LEFT | WS_GROUP;
constexpr uint32_t kButton = kChild | WS_GROUP | WS_TABSTOP;

constexpr res::DialogItem kItems[] = {
    {"STATIC", kLabel, 6, 6, 76, 10, stc3, "File &Name:"},
    {"EDIT", kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12, edt1, ""},
    {"LISTBOX", kList, 12, 28, 84, 68, lst1, ""},
    {"STATIC", kLabel, 110, 6, 92, 9, -1, "&Directories:"},
    {"STATIC", kLabel | SS_NOPREFIX, 110, 16, 92, 9, stc1, ""},
    {"LISTBOX", kList, 110, 28, 92, 68, lst2, ""},
    {"STATIC", kLabel, 6, 102, 90, 9, stc2, "Save File as &Type:"},
    {"COMBOBOX", kChild | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 6, 112, 90, 36,
     cmb1, ""},
    {"STATIC", kLabel, 110, 102, 92, 9, stc4, "Dri&ves:"},
    {"COMBOBOX",
     kChild | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_AUTOHSCROLL | CBS_SORT | CBS_HASSTRINGS | WS_BORDER |
         WS_VSCROLL | WS_TABSTOP,
     110, 112, 92, 68, cmb2, ""},
    {"BUTTON", kButton | BS_DEFPUSHBUTTON, 208, 6, 50, 14, IDOK, "OK"},
    {"BUTTON", kButton | BS_PUSHBUTTON, 208, 24, 50, 14, IDCANCEL, "Cancel"},
    {"BUTTON", kButton | BS_PUSHBUTTON, 208, 46, 50, 14, pshHelp, "&Help"},
    {"BUTTON", kButton | BS_AUTOCHECKBOX, 208, 68, 50, 12, chx1, "&Read Only"},
};

constexpr res::Dialog kSaveTemplate = {
    DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 36, 24, 264, 134, "Save As", nullptr, nullptr,
    8, "Helv", kItems, static_cast<uint16_t>(std::size(kItems)),
};

using user::DialogState;

// Dialog base units: the font's average character width and its height, as the dialog manager
// measures them.
void measure_font(HFONT font, DialogState& d) {
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    DWORD extent = GetTextExtent(dc, kAlphabet, 52);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    d.base_x = std::max(1, (LOWORD(extent) / 26 + 1) / 2);
    d.base_y = std::max(1, static_cast<int>(tm.tmHeight));
    if (font) SelectObject(dc, old);
    DeleteDC(dc);
}

int px_x(int du, const DialogState& d) { return du * d.base_x / 4; }
int px_y(int du, const DialogState& d) { return du * d.base_y / 8; }

// The outer size of a window of this style whose client area is w x h.
POINT outer_size(DWORD style, DWORD ex_style, int w, int h) {
    user::Window probe;
    probe.style = style & ~WS_VISIBLE;
    probe.ex_style = ex_style;
    probe.rect = Rect{0, 0, 1000, 1000};
    user::compute_client_rect(probe);
    return POINT{static_cast<int16_t>(w + 1000 - probe.client.width()), static_cast<int16_t>(h + 1000 - probe.client.height())};
}

HWND first_tab_stop(HWND dlg) {
    for (HWND child : user::window(dlg)->children) {
        user::Window* c = user::window(child);
        if (c && (c->style & WS_TABSTOP) && c->visible() && !(c->style & WS_DISABLED)) return child;
    }
    return HWND();
}

HWND create_dialog(HINSTANCE instance, const res::Dialog& tpl, HWND owner, DLGPROC proc, LPARAM param) {
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->modal = true;
    if (tpl.point_size) state->font = gdi::create_font(tpl.face ? tpl.face : "System", -((tpl.point_size * 96 + 36) / 72), false);
    measure_font(state->font, *state);
    DWORD ex_style = (tpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    POINT size = outer_size(tpl.style, ex_style, px_x(tpl.cx, *state), px_y(tpl.cy, *state));
    POINT at{static_cast<int16_t>(px_x(tpl.x, *state)), static_cast<int16_t>(px_y(tpl.y, *state))};
    if (!(tpl.style & DS_ABSALIGN) && owner) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        at.x = static_cast<int16_t>(at.x + origin.x);
        at.y = static_cast<int16_t>(at.y + origin.y);
    }
    HWND dlg = CreateWindowEx(ex_style, user::kDialogClass, tpl.caption ? tpl.caption : "", tpl.style & ~WS_VISIBLE,
                              at.x, at.y, size.x, size.y, owner, HMENU(), instance, nullptr);
    if (!dlg) {
        if (state->font) DeleteObject(state->font);
        return HWND();
    }
    user::window(dlg)->internal = state;
    for (uint16_t i = 0; i < tpl.count; ++i) {
        const res::DialogItem& item = tpl.items[i];
        HWND ctl = CreateWindow(item.class_name, item.text ? item.text : "", item.style | WS_CHILD,
                                px_x(item.x, *state), px_y(item.y, *state), px_x(item.cx, *state),
                                px_y(item.cy, *state), dlg, HMENU(static_cast<WORD>(item.id)), instance, nullptr);
        if (ctl && state->font) SendMessage(ctl, WM_SETFONT, state->font.value, 0);
    }
    HWND first = first_tab_stop(dlg);
    if (proc(dlg, WM_INITDIALOG, first.value, param) && first) SetFocus(first);
    return IsWindow(dlg) ? dlg : HWND();
}

}  // namespace

const res::Dialog& standard_save_template() { return kSaveTemplate; }

int run_template_dialog(HINSTANCE instance, const res::Dialog& tpl, HWND owner, DLGPROC proc, LPARAM param) {
    user::Window* ow = user::window(owner);
    HWND owner_top = ow ? user::top_level_of(ow)->handle : HWND();
    bool owner_was_enabled = owner_top && IsWindowEnabled(owner_top);
    if (owner_was_enabled) EnableWindow(owner_top, FALSE);
    HWND dlg = create_dialog(instance, tpl, owner, proc, param);
    if (!dlg) {
        if (owner_was_enabled) EnableWindow(owner_top, TRUE);
        return -1;
    }
    auto keep = user::window(dlg)->internal;
    auto* d = static_cast<DialogState*>(keep.get());
    ShowWindow(dlg, SW_SHOW);
    UpdateWindow(dlg);
    MSG msg;
    while (!d->ended && IsWindow(dlg)) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (owner_was_enabled && IsWindow(owner_top)) EnableWindow(owner_top, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(owner_top)) SetActiveWindow(owner_top);
    return d->ended ? d->result : -1;
}

}  // namespace win16::commdlg
