// The COMBOBOX control as a drop-down list (CBS_DROPDOWNLIST; the other kinds behave the same):
// a face that shows the chosen item, with an arrow button at its right, and a list that drops
// down below it. The list is a "ComboLBox" window: a hidden popup owned by the dialog, made with
// the combo box and shown under it while it is dropped, the way a menu's popup is.
//
// While the list is down the combo box holds the mouse capture (so a click in the list never
// activates the popup) and the keyboard focus. A click on the face or the arrow, Alt+Down,
// Alt+Up or F4 drops it; a click on an item, or Enter, chooses; Esc, a click elsewhere or the
// loss of the focus closes it and keeps what was chosen before. With the list closed the arrow
// keys and typed first letters change the choice at once. The parent hears CBN_DROPDOWN before
// the list shows, CBN_CLOSEUP when it goes, and CBN_SELCHANGE after the choice changed.
//
// The items live in the list: every CB_ message about them is the list's LB_ message. Owner-drawn
// items are drawn by the parent, which gets WM_MEASUREITEM and WM_DRAWITEM with ODT_COMBOBOX and
// the combo box's id and handle, for the face (item -1 when asked for its height) and the list.
#include <algorithm>
#include <cstring>
#include <string>

#include "user/controls/control_classes.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

constexpr const char* kListClass = "ComboLBox";
constexpr int kFacePadding = 2;  // above and below the face's text
constexpr int kMaxItemHeight = 255;

struct ComboState {
    HWND list;
    HFONT font;
    int face_item_height = 0;   // the height of the face's item, without padding and border
    int dropped_height = 0;     // the most the list may take, from the height the combo box was given
    bool dropped = false;
    bool focused = false;
    bool tracking = false;      // the left button is held since it dropped the list or pressed in it
    int selection_at_drop = -1;
};

LRESULT CALLBACK combobox_proc(HWND, UINT, WPARAM, LPARAM);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool owner_drawn(DWORD style) { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
bool has_strings(DWORD style) { return !owner_drawn(style) || (style & CBS_HASSTRINGS); }

LRESULT to_list(const ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    return IsWindow(st.list) ? SendMessage(st.list, message, wParam, lParam) : CB_ERR;
}

int selected(const ComboState& st) { return static_cast<int>(to_list(st, LB_GETCURSEL, 0, 0)); }
int count_of(const ComboState& st) { return std::max(0, static_cast<int>(to_list(st, LB_GETCOUNT, 0, 0))); }

void invalidate_face(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

int font_height(HFONT font) {
    HDC dc = CreateCompatibleDC(HDC());
    select_control_font(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    return std::max<int>(1, tm.tmHeight);
}

// The face is one item high, with a little room above and below and the window's border.
void fit_face(HWND hwnd, const ComboState& st) {
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    int frame = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(hwnd, HWND(), 0, 0, outer.right - outer.left, st.face_item_height + 2 * kFacePadding + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The owner's answer for the face of an owner-drawn combo box (item -1), else the font's height.
int measure_face(HWND hwnd, const ComboState& st) {
    int height = font_height(st.font);
    if (!owner_drawn(style_of(hwnd))) return height;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemID = static_cast<UINT>(-1);
    RECT rc;
    GetClientRect(hwnd, &rc);
    mis.itemWidth = static_cast<UINT>(rc.right);
    mis.itemHeight = static_cast<UINT>(height);
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight > 0 ? std::min<int>(mis.itemHeight, kMaxItemHeight) : height;
}

// ---------------------------------------------------------------------------------------------
// Dropping and closing the list

void drop(HWND hwnd, ComboState& st) {
    if (st.dropped || !IsWindow(st.list)) return;
    notify_parent(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd) || !IsWindow(st.list)) return;
    st.selection_at_drop = selected(st);
    RECT face;
    GetWindowRect(hwnd, &face);
    int item = std::max(1, static_cast<int>(to_list(st, LB_GETITEMHEIGHT, 0, 0)));
    constexpr int kBorder = 2;
    int wanted = std::max(1, count_of(st)) * item + kBorder;
    int height = std::clamp(wanted, item + kBorder, std::max(st.dropped_height, item + kBorder));
    int y = face.bottom;
    // Where there is no room below, the list opens upwards.
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && face.top - height >= 0) y = face.top - height;
    SetWindowPos(st.list, HWND_TOP, face.left, y, face.right - face.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    to_list(st, LB_SETCURSEL, static_cast<WPARAM>(st.selection_at_drop), 0);  // scrolls it into view
    st.dropped = true;
    SetCapture(hwnd);
    invalidate_face(hwnd);
    UpdateWindow(st.list);
}

void close_up(HWND hwnd, ComboState& st, bool accept) {
    if (!st.dropped) return;
    st.dropped = false;
    st.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(st.list)) ShowWindow(st.list, SW_HIDE);
    int now = selected(st);
    if (!accept && now != st.selection_at_drop) {
        to_list(st, LB_SETCURSEL, static_cast<WPARAM>(st.selection_at_drop), 0);
        now = st.selection_at_drop;
    }
    invalidate_face(hwnd);
    notify_parent(hwnd, CBN_CLOSEUP);
    if (IsWindow(hwnd) && accept && now != st.selection_at_drop) notify_parent(hwnd, CBN_SELCHANGE);
}

// ---------------------------------------------------------------------------------------------
// Drawing

// The arrow button: a gray raised box with a black outline, a black arrow pointing down over a
// short bar; pushed in while the list is down.
void draw_arrow_button(HDC dc, const RECT& r, bool pushed) {
    fill_rect(dc, Rect{r.left, r.top, r.right, r.bottom}, RGB(0, 0, 0));
    fill_rect(dc, Rect{r.left + 1, r.top, r.right, r.bottom}, colours::button_face);
    COLORREF light = pushed ? colours::button_shadow : colours::button_highlight;
    fill_rect(dc, Rect{r.left + 1, r.top, r.right, r.top + 1}, light);
    fill_rect(dc, Rect{r.left + 1, r.top, r.left + 2, r.bottom}, light);
    if (!pushed) {
        fill_rect(dc, Rect{r.left + 1, r.bottom - 1, r.right, r.bottom}, colours::button_shadow);
        fill_rect(dc, Rect{r.right - 1, r.top, r.right, r.bottom}, colours::button_shadow);
    }
    int shift = pushed ? 1 : 0;
    int cx = (r.left + 1 + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
    for (int i = 0; i < 4; ++i) fill_rect(dc, Rect{cx - 3 + i, cy - 3 + i, cx + 4 - i, cy - 2 + i}, RGB(0, 0, 0));
    fill_rect(dc, Rect{cx - 3, cy + 2, cx + 4, cy + 3}, RGB(0, 0, 0));
}

void draw_owner_face(HWND hwnd, const ComboState& st, HDC dc, const RECT& field) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    int sel = selected(st);
    dis.itemID = static_cast<UINT>(sel < 0 ? -1 : sel);
    dis.itemAction = ODA_DRAWENTIRE;
    if (st.focused) dis.itemState |= ODS_SELECTED | ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = field;
    dis.itemData = sel < 0 ? 0 : static_cast<DWORD>(to_list(st, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    int saved = SaveDC(dc);
    SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

std::string selected_text(const ComboState& st) {
    int sel = selected(st);
    if (sel < 0) return {};
    LRESULT length = to_list(st, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (length < 0) return {};
    std::string text(static_cast<size_t>(length) + sizeof(DWORD) + 1, '\0');
    LRESULT got = to_list(st, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
    return text;
}

void draw_text_face(HWND hwnd, const ComboState& st, HDC dc, const RECT& field) {
    RECT band = field;
    InflateRect(&band, -1, -1);
    COLORREF text = IsWindowEnabled(hwnd) ? GetTextColor(dc) : colours::gray_text;
    if (st.focused) {
        fill_rect(dc, Rect{band.left, band.top, band.right, band.bottom}, colours::highlight);
        text = colours::highlight_text;
    }
    if (!has_strings(style_of(hwnd))) return;
    std::string shown = selected_text(st);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    COLORREF old = SetTextColor(dc, text);
    ExtTextOut(dc, band.left + 2, (field.top + field.bottom - tm.tmHeight) / 2, ETO_CLIPPED, &band, shown.data(),
               static_cast<UINT>(std::min<size_t>(shown.size(), 0xFFFF)), nullptr);
    SetTextColor(dc, old);
}

void paint(HWND hwnd, const ComboState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    select_control_font(dc, st.font);
    HBRUSH background = control_colours(hwnd, dc, CTLCOLOR_EDIT);
    int arrow = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right);
    RECT field, button;
    SetRect(&field, 0, 0, client.right - arrow, client.bottom);
    SetRect(&button, client.right - arrow, 0, client.right, client.bottom);
    FillRect(dc, &field, background);
    if (owner_drawn(style_of(hwnd))) draw_owner_face(hwnd, st, dc, field);
    else draw_text_face(hwnd, st, dc, field);
    draw_arrow_button(dc, button, st.dropped);
    EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keyboard

// The item of the list under a screen point: -2 when the point is not in the list's client area.
int list_item_at(const ComboState& st, POINT screen) {
    if (!IsWindow(st.list)) return -2;
    POINT p = screen;
    ScreenToClient(st.list, &p);
    RECT rc;
    GetClientRect(st.list, &rc);
    if (!PtInRect(&rc, p)) return -2;
    int item = std::max(1, static_cast<int>(to_list(st, LB_GETITEMHEIGHT, 0, 0)));
    int index = static_cast<int>(to_list(st, LB_GETTOPINDEX, 0, 0)) + p.y / item;
    return index < count_of(st) ? index : -1;
}

POINT screen_point(HWND hwnd, LPARAM lParam) {
    POINT p = mouse_point(lParam);
    ClientToScreen(hwnd, &p);
    return p;
}

// A press on the list's scroll bar goes to the list, which scrolls as any window does; the
// capture comes back afterwards for as long as the list stays down.
bool press_list_frame(HWND hwnd, ComboState& st, POINT screen) {
    RECT outer;
    GetWindowRect(st.list, &outer);
    if (!PtInRect(&outer, screen)) return false;
    LPARAM at = MAKELPARAM(screen.x, screen.y);
    auto hit = static_cast<int16_t>(SendMessage(st.list, WM_NCHITTEST, 0, at));
    if (hit == HTVSCROLL) {
        ReleaseCapture();
        SendMessage(st.list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
        if (IsWindow(hwnd) && st.dropped) SetCapture(hwnd);
    }
    return true;
}

void left_down(HWND hwnd, ComboState& st, LPARAM lParam) {
    if (!st.dropped) {
        if (GetFocus() != hwnd) {
            SetFocus(hwnd);
            if (!IsWindow(hwnd) || GetFocus() != hwnd) return;
        }
        drop(hwnd, st);
        st.tracking = st.dropped;
        return;
    }
    POINT screen = screen_point(hwnd, lParam);
    int index = list_item_at(st, screen);
    if (index >= 0) {
        to_list(st, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        st.tracking = true;
        return;
    }
    if (index == -1 || press_list_frame(hwnd, st, screen)) return;
    close_up(hwnd, st, false);  // a press anywhere else, the face included
}

void mouse_move(HWND hwnd, ComboState& st, LPARAM lParam) {
    if (!st.dropped || !st.tracking) return;
    int index = list_item_at(st, screen_point(hwnd, lParam));
    if (index >= 0 && index != selected(st)) to_list(st, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void left_up(HWND hwnd, ComboState& st, LPARAM lParam) {
    if (!st.dropped || !st.tracking) return;
    st.tracking = false;
    int index = list_item_at(st, screen_point(hwnd, lParam));
    if (index < 0) return;  // released on the face after the press that dropped the list: it stays
    to_list(st, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    close_up(hwnd, st, true);
}

bool is_list_key(WPARAM key) {
    return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
}

// Returns whether the key was the combo box's.
bool key_down(HWND hwnd, ComboState& st, WPARAM key, bool alt) {
    if ((!alt && key == VK_F4) || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (st.dropped) close_up(hwnd, st, true);
        else drop(hwnd, st);
        return true;
    }
    if (alt) return false;
    if (st.dropped && key == VK_RETURN) close_up(hwnd, st, true);
    else if (st.dropped && key == VK_ESCAPE) close_up(hwnd, st, false);
    else if (is_list_key(key)) to_list(st, WM_KEYDOWN, key, 0);
    return true;
}

// While the list is down, Enter and Esc are the combo box's, not the dialog's.
LRESULT dialog_code(const ComboState& st, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (st.dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

void set_focus(HWND hwnd, ComboState& st, bool focused) {
    if (!focused) close_up(hwnd, st, false);
    if (!IsWindow(hwnd)) return;
    st.focused = focused;
    invalidate_face(hwnd);
    notify_parent(hwnd, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Creation and the list's messages

LRESULT create(HWND hwnd, ComboState& st, LPARAM lParam) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    DWORD style = style_of(hwnd);
    st.face_item_height = measure_face(hwnd, st);
    fit_face(hwnd, st);
    RECT face;
    GetWindowRect(hwnd, &face);
    st.dropped_height = std::max(0, (cs ? cs->cy : 0) - (face.bottom - face.top));
    DWORD list_style = WS_POPUP | WS_BORDER | LBS_NOTIFY | (style & WS_VSCROLL);
    if (style & CBS_SORT) list_style |= LBS_SORT;
    if (style & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
    if (owner_drawn(style)) list_style |= LBS_OWNERDRAWFIXED;
    HINSTANCE instance(GetWindowWord(hwnd, GWW_HINSTANCE));
    st.list = CreateWindow(kListClass, "", list_style, face.left, face.bottom, face.right - face.left,
                           std::max(st.dropped_height, 1), hwnd, HMENU(), instance,
                           reinterpret_cast<LPVOID>(static_cast<uintptr_t>(hwnd.value)));
    return st.list ? 0 : -1;
}

void set_font(HWND hwnd, ComboState& st, WPARAM wParam, LPARAM lParam) {
    st.font = HFONT(static_cast<WORD>(wParam));
    to_list(st, WM_SETFONT, wParam, 0);
    if (!owner_drawn(style_of(hwnd))) {
        st.face_item_height = font_height(st.font);
        fit_face(hwnd, st);
    }
    if (LOWORD(lParam)) repaint_now(hwnd);
}

// The list's drawing requests reach the parent as the combo box's own.
LRESULT forward_owner_draw(HWND hwnd, const ComboState& st, UINT message, LPARAM lParam) {
    WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(hwnd));
    if (message == WM_DRAWITEM) {
        auto* from = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!from || from->hwndItem != st.list) return FALSE;
        DRAWITEMSTRUCT dis = *from;
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = id;
        dis.hwndItem = hwnd;
        return SendMessage(GetParent(hwnd), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
    }
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mis) return FALSE;
    mis->CtlType = ODT_COMBOBOX;
    mis->CtlID = id;
    return SendMessage(GetParent(hwnd), WM_MEASUREITEM, id, lParam);
}

void list_said(HWND hwnd, const ComboState& st, LPARAM lParam) {
    if (HWND(LOWORD(lParam)) != st.list || HIWORD(lParam) != LBN_SELCHANGE || st.dropped) return;
    invalidate_face(hwnd);
    notify_parent(hwnd, CBN_SELCHANGE);
}

LRESULT get_text(const ComboState& st, WPARAM max, LPARAM lParam) {
    auto buffer = reinterpret_cast<LPSTR>(lParam);
    if (!buffer || max == 0) return 0;
    std::string text = selected_text(st);
    size_t n = std::min<size_t>(text.size(), max - 1u);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT set_text(HWND hwnd, const ComboState& st, LPARAM lParam) {
    LRESULT found = to_list(st, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
    if (found < 0) return CB_ERR;
    to_list(st, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    invalidate_face(hwnd);
    return TRUE;
}

LRESULT dropped_rect(HWND hwnd, const ComboState& st, LPARAM lParam) {
    auto* rc = reinterpret_cast<RECT*>(lParam);
    if (!rc) return CB_ERR;
    GetWindowRect(hwnd, rc);
    rc->bottom = static_cast<int16_t>(rc->bottom + st.dropped_height);
    return CB_OKAY;
}

LRESULT item_height_message(HWND hwnd, ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    bool face = static_cast<int16_t>(wParam) == -1;
    if (message == CB_GETITEMHEIGHT) return face ? st.face_item_height : to_list(st, LB_GETITEMHEIGHT, 0, 0);
    int h = static_cast<int16_t>(LOWORD(lParam));
    if (h <= 0 || h > kMaxItemHeight) return CB_ERR;
    if (!face) return to_list(st, LB_SETITEMHEIGHT, 0, lParam);
    st.face_item_height = h;
    fit_face(hwnd, st);
    return CB_OKAY;
}

// The CB_ messages: those about the items are the list's, the face shows any change.
LRESULT combo_message(HWND hwnd, ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    UINT forwarded = 0;
    switch (message) {
    case CB_ADDSTRING: forwarded = LB_ADDSTRING; break;
    case CB_INSERTSTRING: forwarded = LB_INSERTSTRING; break;
    case CB_DELETESTRING: forwarded = LB_DELETESTRING; break;
    case CB_RESETCONTENT: forwarded = LB_RESETCONTENT; break;
    case CB_GETCOUNT: forwarded = LB_GETCOUNT; break;
    case CB_GETCURSEL: forwarded = LB_GETCURSEL; break;
    case CB_SETCURSEL: forwarded = LB_SETCURSEL; break;
    case CB_GETLBTEXT: forwarded = LB_GETTEXT; break;
    case CB_GETLBTEXTLEN: forwarded = LB_GETTEXTLEN; break;
    case CB_FINDSTRING: forwarded = LB_FINDSTRING; break;
    case CB_FINDSTRINGEXACT: forwarded = LB_FINDSTRINGEXACT; break;
    case CB_SELECTSTRING: forwarded = LB_SELECTSTRING; break;
    case CB_GETITEMDATA: forwarded = LB_GETITEMDATA; break;
    case CB_SETITEMDATA: forwarded = LB_SETITEMDATA; break;
    case CB_SHOWDROPDOWN:
        if (wParam) drop(hwnd, st);
        else close_up(hwnd, st, true);
        return TRUE;
    case CB_GETDROPPEDSTATE: return st.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: return dropped_rect(hwnd, st, lParam);
    case CB_GETITEMHEIGHT:
    case CB_SETITEMHEIGHT: return item_height_message(hwnd, st, message, wParam, lParam);
    default: return CB_ERR;  // the edit field's messages: a drop-down list has none
    }
    LRESULT result = to_list(st, forwarded, wParam, lParam);
    if (forwarded != LB_GETCOUNT && forwarded != LB_GETCURSEL && forwarded != LB_GETTEXT &&
        forwarded != LB_GETTEXTLEN && forwarded != LB_GETITEMDATA)
        invalidate_face(hwnd);
    return result;
}

LRESULT CALLBACK combobox_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = control_state<ComboState>(hwnd, combobox_proc);
    if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message >= CB_ADDSTRING && message <= CB_FINDSTRINGEXACT) return combo_message(hwnd, *st, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: return create(hwnd, *st, lParam);
    case WM_DESTROY:
        if (IsWindow(st->list)) DestroyWindow(st->list);
        return 0;
    case WM_PAINT: paint(hwnd, *st); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
    case WM_GETDLGCODE: return dialog_code(*st, lParam);
    case WM_SETFONT: set_font(hwnd, *st, wParam, lParam); return 0;
    case WM_GETFONT: return st->font.value;
    case WM_GETTEXT: return get_text(*st, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(selected_text(*st).size());
    case WM_SETTEXT: return set_text(hwnd, *st, lParam);
    case WM_ENABLE: invalidate_face(hwnd); return 0;
    case WM_SETFOCUS: set_focus(hwnd, *st, true); return 0;
    case WM_KILLFOCUS: set_focus(hwnd, *st, false); return 0;
    case WM_KEYDOWN: key_down(hwnd, *st, wParam, false); return 0;
    case WM_SYSKEYDOWN:
        if (key_down(hwnd, *st, wParam, true)) return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: to_list(*st, WM_CHAR, wParam, lParam); return 0;
    case WM_LBUTTONDOWN: left_down(hwnd, *st, lParam); return 0;
    case WM_MOUSEMOVE: mouse_move(hwnd, *st, lParam); return 0;
    case WM_LBUTTONUP: left_up(hwnd, *st, lParam); return 0;
    case WM_COMMAND: list_said(hwnd, *st, lParam); return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM: return forward_owner_draw(hwnd, *st, message, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void register_combobox_class() {
    register_system_class("COMBOBOX", combobox_proc, IDC_ARROW);
}

}  // namespace win16::user
