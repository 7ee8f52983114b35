// IsDialogMessage: the keyboard of a dialog. Tab and Shift+Tab go over the tab stops, the arrow
// keys inside a group, Enter presses the default push button, Esc cancels, and a mnemonic reaches
// its control, with Alt or, where the focused control types no characters, without it.
#include <cctype>
#include <vector>

#include "user/dialogs/dialog_state.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// Turns keyboard messages into dialog actions before the controls see them. IsDialogMessage finds
// the dialog's direct child the message is about and asks it through WM_GETDLGCODE which keys it
// wants for itself. Keys it does not claim move the focus through GetNextDlgTabItem and
// GetNextDlgGroupItem, send a button's command or trigger a mnemonic. What remains is translated
// and dispatched here, so a TRUE result means the caller must not dispatch the message again.
bool usable(HWND h) {
    Window* w = window(h);
    return w && w->visible() && !(w->style & WS_DISABLED);
}

std::vector<HWND> controls_of(HWND dlg) {
    Window* d = window(dlg);
    // Returns a copy, so the walks stay valid when a message or focus change alters the child
    // list.
    return d ? d->children : std::vector<HWND>{};
}

// The control a key is about: the focused one if it belongs to the dialog.
HWND dialog_child_of(HWND dlg, HWND h) {
    // Climbs to the direct child of the dialog, so a window nested inside a control stands for
    // that control. The dialog itself yields null.
    while (h && h != dlg) {
        Window* w = window(h);
        if (!w || !w->is_child()) return HWND();
        if (w->parent == dlg) return h;
        h = w->parent;
    }
    return HWND();
}

bool is_group_start(HWND h) { return (window(h)->style & WS_GROUP) != 0; }

LRESULT dlg_code(HWND h, const MSG* msg) {
    return h ? SendMessage(h, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

char mnemonic_of(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled ampersand is a literal one and is stepped over as a pair: "Save && E&xit"
        // gives 'x'. Text without a mnemonic gives 0.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

void click_button(HWND dlg, HWND ctl) {
    LRESULT code = dlg_code(ctl, nullptr);
    // Radio buttons and other buttons that are not push buttons get the focus and a simulated
    // space bar, so they update their own check state. A push button just has its command sent to
    // the dialog.
    if (code & DLGC_RADIOBUTTON || (code & DLGC_BUTTON && !(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))) {
        SetFocus(ctl);
        // A press and release of the space bar clicks it the way a user does.
        SendMessage(ctl, WM_KEYDOWN, VK_SPACE, 0);
        SendMessage(ctl, WM_KEYUP, VK_SPACE, 0);
        return;
    }
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(ctl)), MAKELPARAM(ctl.value, BN_CLICKED));
}

bool do_mnemonic(HWND dlg, char ch) {
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto list = controls_of(dlg);
    for (size_t i = 0; i < list.size(); ++i) {
        Window* w = window(list[i]);
        // Hidden and disabled controls are passed over, so they cannot shadow a usable one with
        // the same letter.
        if (!w || !usable(list[i]) || mnemonic_of(w->text) != ch) continue;
        LRESULT code = dlg_code(list[i], nullptr);
        if (code & DLGC_STATIC) {
            // A label gives the focus to the next control that takes it.
            for (size_t k = i + 1; k < list.size(); ++k) {
                if (!usable(list[k]) || (dlg_code(list[k], nullptr) & DLGC_STATIC)) continue;
                SetFocus(list[k]);
                if (dlg_code(list[k], nullptr) & DLGC_HASSETSEL) SendMessage(list[k], EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
                return true;
            }
            // The key counts as used even if no control after the label can take the focus.
            return true;
        }
        if (code & DLGC_BUTTON) {
            click_button(dlg, list[i]);
            return true;
        }
        SetFocus(list[i]);
        return true;
    }
    return false;
}

int default_button_id(HWND dlg) {
    // A focused push button beats the dialog's declared default, and IDOK is the last resort.
    HWND focus = dialog_child_of(dlg, GetFocus());
    if (focus && (dlg_code(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return GetDlgCtrlID(focus);
    LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == 0x534B) return LOWORD(def);
    return IDOK;
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    auto list = controls_of(dlg);
    if (list.empty()) return HWND();
    int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == ctl) start = i;
    for (int step = 1; step <= n; ++step) {
        // If ctl is not in the list, the scan starts at either end. Otherwise it wraps, and the
        // added n keeps the index from going negative: of 5 controls, one step back from 0 gives
        // (-1 + 5) % 5 = 4.
        int i = start < 0 ? (previous ? n - step : step - 1) : ((start + (previous ? -step : step)) % n + n) % n;
        HWND h = list[static_cast<size_t>(i)];
        if (usable(h) && (window(h)->style & WS_TABSTOP)) return h;
    }
    return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    auto list = controls_of(dlg);
    int n = static_cast<int>(list.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == ctl) at = i;
    // A control that is not a direct child has no group and is handed back unchanged.
    if (at < 0) return ctl;
    // The group runs from its WS_GROUP control to the control before the next WS_GROUP.
    int first = at;
    while (first > 0 && !is_group_start(list[static_cast<size_t>(first)])) --first;
    int last = at;
    while (last + 1 < n && !is_group_start(list[static_cast<size_t>(last + 1)])) ++last;
    int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        // Wraps within the group: for controls 3 to 5, one step forward from 5 gives 3 + (2 + 1) %
        // 3 = 3.
        int i = first + (((at - first) + (previous ? -step : step)) % size + size) % size;
        if (usable(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
    }
    return ctl;
}

BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
    if (!msg || !window(dlg)) return FALSE;
    // Messages for windows outside the dialog return FALSE and stay the caller's to dispatch.
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
    HWND ctl = dialog_child_of(dlg, msg->hwnd);
    // The message goes along with the question, so the control can decide about this very key.
    LRESULT code = dlg_code(ctl, msg);
    switch (msg->message) {
    case WM_KEYDOWN:
        if (code & DLGC_WANTMESSAGE) break;
        switch (msg->wParam) {
        case VK_TAB: {
            // This break leaves just the inner switch; the key then reaches the control through
            // the dispatch at the end.
            if (code & DLGC_WANTTAB) break;
            HWND next = GetNextDlgTabItem(dlg, ctl, GetKeyState(VK_SHIFT) < 0);
            if (next) {
                SetFocus(next);
                if (dlg_code(next, nullptr) & DLGC_HASSETSEL) SendMessage(next, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            }
            return TRUE;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            HWND next = GetNextDlgGroupItem(dlg, ctl, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            if (next && next != ctl) {
                SetFocus(next);
                // Moving onto an automatic radio button checks it, as a click would.
                if (dlg_code(next, nullptr) & DLGC_RADIOBUTTON) click_button(dlg, next);
            }
            return TRUE;
        }
        case VK_RETURN: {
            int id = default_button_id(dlg);
            HWND button = GetDlgItem(dlg, id);
            // A disabled default button swallows Enter. If no control has the id, the command is
            // still sent, with a null handle.
            if (!button || IsWindowEnabled(button))
                SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(button.value, BN_CLICKED));
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value, BN_CLICKED));
            return TRUE;
        }
        default: break;
        }
        break;
    case WM_CHAR:
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
        // Space and control characters such as Tab and Enter are not mnemonics and go on to the
        // control.
        if (msg->wParam > ' ' && do_mnemonic(dlg, static_cast<char>(msg->wParam))) return TRUE;
        break;
    // With Alt held, the mnemonic is tried even if the control wants characters. An unmatched
    // letter is dispatched, and can still reach the menu bar through DefWindowProc.
    case WM_SYSCHAR:
        if (do_mnemonic(dlg, static_cast<char>(msg->wParam))) return TRUE;
        break;
    default: break;
    }
    // Translation has to happen here, because the caller skips it on TRUE and edit controls would
    // otherwise get no WM_CHAR.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
