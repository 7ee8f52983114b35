// Dialog boxes from templates: creation in dialog units of the template's font, the modal loop
// with the owner disabled, and the default dialog procedure.
#include <algorithm>
#include <cstring>

#include "internal/gdi_internal.h"
#include "kernel/resource_lookup.h"
#include "core/system.h"
#include "user/dialogs/dialog_state.h"
#include "user/monitors.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// The template's point size as the font's em height on a 96-dpi display (negative: the em, not
// the whole cell, as the platform asks for a point size).
int pixel_height(uint16_t points) { return -((points * 96 + 36) / 72); }

// Dialog base units: the font's average character width and its height.
void measure_font(HFONT font, int& base_x, int& base_y) {
    // A memory DC lets the font be measured before any window exists. With a null font, the DC's
    // default font is measured instead.
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    DWORD extent = GetTextExtent(dc, kAlphabet, 52);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The 52 letters' width divided by 26 is twice the average, and adding 1 before halving rounds
    // to the nearest: 390 / 26 = 15, then 16 / 2 = 8. The floor of 1 keeps dialog sizes from
    // collapsing to zero.
    base_x = std::max(1, (LOWORD(extent) / 26 + 1) / 2);
    base_y = std::max(1, static_cast<int>(tm.tmHeight));
    // The old font goes back before the DC is deleted, so the caller's font is not left selected
    // when it is later deleted.
    if (font) SelectObject(dc, old);
    DeleteDC(dc);
}

// A horizontal unit is a quarter of base_x and a vertical one an eighth of base_y. With base units
// 8 by 16, 50 by 14 units become 100 by 28 pixels. Multiplying first keeps the fraction until the
// final division.
int to_px_x(int du, const DialogState& d) { return du * d.base_x / 4; }
int to_px_y(int du, const DialogState& d) { return du * d.base_y / 8; }

// Controls are kept in template order, which is also the tab order.
HWND first_tab_stop(HWND dlg) {
    // The first visible, enabled child with WS_TABSTOP wins, and a null handle means there is
    // none. The dialog must be a live window.
    for (HWND child : window(dlg)->children) {
        Window* c = window(child);
        if (c && (c->style & WS_TABSTOP) && c->visible() && !(c->style & WS_DISABLED)) return child;
    }
    return HWND();
}

HWND create_from_template(HINSTANCE instance, const res::Dialog& tpl, HWND owner, DLGPROC proc,
                          LPARAM param, bool modal) {
    // The order matters: the font is made and measured first because all the geometry depends on
    // it, then the hidden window, its state, its controls, WM_INITDIALOG, and finally the showing.
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->modal = modal;
    // A template without a point size leaves the font null: the default font sets the base units
    // and the controls receive no WM_SETFONT.
    if (tpl.point_size) state->font = gdi::create_font(tpl.face ? tpl.face : "System", pixel_height(tpl.point_size), false);
    measure_font(state->font, state->base_x, state->base_y);

    DWORD style = tpl.style;
    DWORD ex_style = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    int client_w = to_px_x(tpl.cx, *state), client_h = to_px_y(tpl.cy, *state);
    int x = to_px_x(tpl.x, *state), y = to_px_y(tpl.y, *state);
    // Positions are relative to the owner's client area unless the template says otherwise.
    if (!(style & DS_ABSALIGN) && owner) {
        // The client origin is converted to screen coordinates and added to the template's offset.
        POINT p{0, 0};
        ClientToScreen(owner, &p);
        x += p.x;
        y += p.y;
    }
    // The template gives the client size; the frame and caption come around it.
    Window probe;
    // A trial window of 1000 by 1000 shows how much the frame takes. If its client area comes out
    // 994 wide, the frame needs 6, so a 200-pixel client gets an outer width of 206.
    probe.style = style & ~WS_VISIBLE;
    probe.ex_style = ex_style;
    probe.rect = Rect{0, 0, 1000, 1000};
    compute_client_rect(probe);
    int outer_w = client_w + (1000 - probe.client.width());
    int outer_h = client_h + (1000 - probe.client.height());
    // Wherever the template puts it, the whole dialog stays on its owner's monitor, clear of the
    // desktop's panels.
    const Rect placed = keep_inside(Rect{x, y, x + outer_w, y + outer_h}, home_work_area(owner));
    x = placed.left;
    y = placed.top;

    // Created hidden, whatever the template says, so the controls and the procedure's setup are in
    // place before anything shows. Messages sent during this call find no DialogState yet and get
    // the default handling.
    HWND dlg = CreateWindowEx(ex_style, tpl.class_name ? tpl.class_name : kDialogClass,
                              tpl.caption ? tpl.caption : "", style & ~WS_VISIBLE, x, y, outer_w, outer_h,
                              owner, HMENU(), instance, nullptr);
    if (!dlg) {
        // The state was never attached to a window, so no WM_NCDESTROY will free this font.
        if (state->font) DeleteObject(state->font);
        return HWND();
    }
    // From here on DefDlgProc can reach the dialog procedure, and WM_NCDESTROY takes over deleting
    // the font.
    window(dlg)->internal = state;
    for (uint16_t i = 0; i < tpl.count; ++i) {
        const res::DialogItem& item = tpl.items[i];
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        HWND ctl = CreateWindow(item.class_name, item.text ? item.text : "", item.style | WS_CHILD,
                                to_px_x(item.x, *state), to_px_y(item.y, *state), to_px_x(item.cx, *state),
                                to_px_y(item.cy, *state), dlg, HMENU(static_cast<WORD>(item.id)), instance, nullptr);
        if (ctl && state->font) SendMessage(ctl, WM_SETFONT, state->font.value, 0);
    }
    HWND first = first_tab_stop(dlg);
    // A nonzero answer asks for the focus to go to the first tab stop; zero means the procedure
    // has dealt with the focus itself.
    if (state->proc(dlg, WM_INITDIALOG, first.value, param) && first) SetFocus(first);
    // The procedure may have destroyed the dialog during WM_INITDIALOG, which callers see as a
    // failed creation.
    if (!IsWindow(dlg)) return HWND();
    if (style & WS_VISIBLE) {
        ShowWindow(dlg, SW_SHOW);
        UpdateWindow(dlg);
    }
    return dlg;
}

const res::Dialog* find_template(LPCSTR name) {
    // The search runs in win16_program_module whatever instance the caller passed. The result
    // points into the resource data and is not the caller's to free.
    const res::Resource* r = res::find_resource(win16_program_module, res::Type::Dialog, name);
    return r ? static_cast<const res::Dialog*>(r->data) : nullptr;
}

LRESULT CALLBACK dialog_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

}  // namespace

DialogState* dialog_state(HWND hwnd) {
    Window* w = window(hwnd);
    // The cast below rests on the window running dialog_window_proc itself. Null also comes back
    // while the window is still being created, before its state is attached.
    if (!w || !w->internal || !w->cls || w->proc != dialog_window_proc) return nullptr;
    return static_cast<DialogState*>(w->internal.get());
}

void register_dialog_class() {
    register_system_class(kDialogClass, dialog_window_proc, IDC_ARROW, WHITE_BRUSH);
}

int run_modal_dialog(HINSTANCE instance, const res::Dialog& tpl, HWND owner, DLGPROC proc, LPARAM param) {
    if (!proc) return -1;
    Window* ow = window(owner);
    // The owner may be a child control, so the top-level window around it is the one to disable.
    HWND owner_top = ow ? top_level_of(ow)->handle : HWND();
    // Remembered so that an owner that was already disabled is not enabled when the dialog ends.
    bool owner_was_enabled = owner_top && IsWindowEnabled(owner_top);
    if (owner_was_enabled) EnableWindow(owner_top, FALSE);
    HWND dlg = create_from_template(instance, tpl, owner, proc, param, true);
    if (!dlg) {
        if (owner_was_enabled) EnableWindow(owner_top, TRUE);
        return -1;
    }
    // This shared reference keeps the state alive after the window is destroyed, so the ended flag
    // and the result can still be read at the end.
    auto keep = window(dlg)->internal;
    auto* d = static_cast<DialogState*>(keep.get());
    if (!IsWindowVisible(dlg)) {
        ShowWindow(dlg, SW_SHOW);
        UpdateWindow(dlg);
    }
    MSG msg;
    // If EndDialog was called during WM_INITDIALOG, the flag is already set and the loop does not
    // run at all.
    while (!d->ended && IsWindow(dlg)) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // GetMessage has taken WM_QUIT out of the queue. Posting it again with the same exit
            // code lets the outer loop end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The owner is enabled before the dialog goes away; a disabled owner could not take the
    // activation, which would pass to some other window.
    if (owner_was_enabled && IsWindow(owner_top)) EnableWindow(owner_top, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(owner_top)) SetActiveWindow(owner_top);
    // A dialog that went away without EndDialog reports -1.
    return d->ended ? d->result : -1;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* d = dialog_state(hwnd);
    // The dialog procedure goes first and a nonzero answer becomes the message's result.
    // WM_NCDESTROY is withheld from it and goes straight to the cleanup below.
    if (d && d->proc && message != WM_NCDESTROY) {
        // Keep the state alive while the procedure runs: it may end and destroy the dialog.
        auto keep = window(hwnd)->internal;
        BOOL handled = d->proc(hwnd, message, wParam, lParam);
        // The procedure may have destroyed the window, and the defaults below must not run on a
        // dead handle.
        if (!IsWindow(hwnd)) return handled;
        if (handled) return handled;
        if (message == WM_INITDIALOG) return 0;
    }
    switch (message) {
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(HDC(static_cast<WORD>(wParam)), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    case WM_ACTIVATE:
        if (d) {
            // On deactivation the focused control is remembered, if it belongs to this dialog, and
            // gets the focus back on the next activation. If it is gone, the first tab stop takes
            // its place.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(hwnd, f)) d->focus_saved = f;
            } else if (d->focus_saved && IsWindow(d->focus_saved)) {
                SetFocus(d->focus_saved);
            } else {
                HWND first = GetNextDlgTabItem(hwnd, HWND(), FALSE);
                SetFocus(first ? first : hwnd);
            }
        }
        return 0;
    case WM_CLOSE:
        // Closing is turned into the Cancel command and left to the procedure. A disabled Cancel
        // button blocks it, while a dialog without one still gets the command, with a null control
        // handle.
        if (HWND cancel = GetDlgItem(hwnd, IDCANCEL); !cancel || IsWindowEnabled(cancel))
            PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value, BN_CLICKED));
        return 0;
    case WM_NCDESTROY:
        if (d && d->font) {
            DeleteObject(d->font);
            d->font = HFONT();
        }
        return 0;
    case WM_GETFONT: return d ? d->font.value : 0;
    // The marker in the high word tells default_button_id that the low word really is an id; a
    // plain 0 means no child reports itself as the default button.
    case DM_GETDEFID: {
        for (HWND child : window(hwnd)->children)
            if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return MAKELRESULT(GetDlgCtrlID(child), 0x534B);  // "DC_HASDEFID"
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const res::Dialog* tpl = find_template(name);
    if (!tpl) return -1;
    return run_modal_dialog(instance, *tpl, owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const res::Dialog* tpl = find_template(name);
    if (!tpl || !proc) return HWND();
    return create_from_template(instance, *tpl, owner, proc, param, false);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, name, owner, proc, 0);
}

void EndDialog(HWND hwnd, int result) {
    DialogState* d = dialog_state(hwnd);
    if (!d) return;
    // Nothing is destroyed here. The modal loop tests the flag once the current message returns,
    // so the procedure can go on using its window after this call.
    d->ended = true;
    d->result = result;
    // The modal loop takes the dialog down when it sees the end; a modeless one is hidden.
    if (!d->modal) ShowWindow(hwnd, SW_HIDE);
}

void MapDialogRect(HWND hwnd, LPRECT rc) {
    DialogState* d = dialog_state(hwnd);
    // For a window without dialog state, the rectangle is left as it was.
    if (!d || !rc) return;
    rc->left = static_cast<int16_t>(to_px_x(rc->left, *d));
    rc->right = static_cast<int16_t>(to_px_x(rc->right, *d));
    rc->top = static_cast<int16_t>(to_px_y(rc->top, *d));
    rc->bottom = static_cast<int16_t>(to_px_y(rc->bottom, *d));
}

DWORD GetDialogBaseUnits() {
    int bx = 0, by = 0;
    // The units come from the default font, so they can differ from those of a dialog whose
    // template names its own font.
    measure_font(HFONT(), bx, by);
    return static_cast<DWORD>(MAKELONG(bx, by));
}
