// The BUTTON control: push buttons, check boxes, radio buttons and group boxes in the Windows 3.1
// look. A press with the mouse captures it and shows it pressed while the pointer stays over it;
// the release over it clicks. The space bar does the same from the keyboard. A click flips an
// automatic check box, checks an automatic radio button and clears the others of its group, and
// tells the parent with WM_COMMAND / BN_CLICKED.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "user/controls/button_look.h"
#include "user/controls/control_classes.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// BM_GETSTATE bits above the check state.
constexpr WORD kStateHighlight = 0x0004;
constexpr WORD kStateFocus = 0x0008;
constexpr WORD kIndeterminate = 2;

constexpr int kBoxSize = 13;      // the check box square
constexpr int kRadioSize = 12;    // the radio button circle
constexpr int kLabelGap = 4;      // between the box and its label

struct ButtonState {
    HFONT font;
    WORD check = BST_UNCHECKED;
    bool pressed = false;         // drawn pushed in (BM_SETSTATE, a press in progress)
    bool focused = false;
    bool mouse_down = false;      // a press of the left button is being followed
    bool space_down = false;
};

LRESULT CALLBACK button_proc(HWND, UINT, WPARAM, LPARAM);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD kind_of(DWORD style) { return style & 0x0F; }

bool is_check_box(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool is_radio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool is_group_box(DWORD kind) { return kind == BS_GROUPBOX; }

// ---------------------------------------------------------------------------------------------
// Drawing

// The radio button's circle: '#' the black ring, 'o' its white inside, '*' the dot of a checked
// button, ' ' outside (the background stays).
constexpr std::array<const char*, kRadioSize> kRadioShape = {
    "    ####    ",
    "  ##oooo##  ",
    " #oooooooo# ",
    " #ooo**ooo# ",
    "#ooo****ooo#",
    "#oo******oo#",
    "#oo******oo#",
    "#ooo****ooo#",
    " #ooo**ooo# ",
    " #oooooooo# ",
    "  ##oooo##  ",
    "    ####    ",
};

bool radio_ring(int x, int y) {
    if (x < 0 || y < 0 || x >= kRadioSize || y >= kRadioSize) return false;
    return kRadioShape[static_cast<size_t>(y)][x] == '#';
}

void draw_radio(HDC dc, int left, int top, bool checked, bool pressed) {
    for (int y = 0; y < kRadioSize; ++y) {
        for (int x = 0; x < kRadioSize; ++x) {
            char c = kRadioShape[static_cast<size_t>(y)][x];
            if (c == ' ') continue;
            bool black = c == '#' || (c == '*' && checked);
            // Pressed, the ring is drawn twice as thick.
            if (pressed && !black &&
                (radio_ring(x - 1, y) || radio_ring(x + 1, y) || radio_ring(x, y - 1) || radio_ring(x, y + 1)))
                black = true;
            SetPixel(dc, left + x, top + y, black ? colours::window_frame : colours::window);
        }
    }
}

// The check box: a black square, white inside, crossed corner to corner when checked (in gray
// when indeterminate); pressed, its outline is two pixels thick.
void draw_check_box(HDC dc, int left, int top, WORD check, bool pressed) {
    int s = kBoxSize;
    fill_rect(dc, Rect{left, top, left + s, top + s}, colours::window_frame);
    int inset = pressed ? 2 : 1;
    fill_rect(dc, Rect{left + inset, top + inset, left + s - inset, top + s - inset}, colours::window);
    if (check == BST_UNCHECKED) return;
    COLORREF mark = check == kIndeterminate ? colours::gray_text : colours::window_frame;
    for (int i = inset; i < s - inset; ++i) {
        SetPixel(dc, left + i, top + i, mark);
        SetPixel(dc, left + s - 1 - i, top + i, mark);
    }
}

void draw_push(HWND hwnd, HDC dc, const RECT& client, const ButtonState& st, DWORD style, const std::string& text) {
    PushButtonLook look;
    look.is_default = kind_of(style) == BS_DEFPUSHBUTTON;
    look.focused = st.focused;
    look.pressed = st.pressed;
    look.disabled = !IsWindowEnabled(hwnd);
    draw_push_button(dc, client, text, look);
}

// A check box or radio button: the mark at the left (at the right with BS_LEFTTEXT), the label
// beside it, and the focus dots around the label.
void draw_check_or_radio(HWND hwnd, HDC dc, const RECT& client, const ButtonState& st, DWORD style,
                         const std::string& text) {
    bool radio = is_radio(kind_of(style));
    int mark = radio ? kRadioSize : kBoxSize;
    int height = client.bottom - client.top;
    int mark_top = std::max(0, (height - mark) / 2);
    bool left_text = (style & BS_LEFTTEXT) != 0;
    int mark_left = left_text ? std::max(0, client.right - mark) : 0;
    if (radio) draw_radio(dc, mark_left, mark_top, st.check != BST_UNCHECKED, st.pressed);
    else draw_check_box(dc, mark_left, mark_top, st.check, st.pressed);

    RECT label;
    if (left_text) SetRect(&label, 0, 0, std::max(0, mark_left - kLabelGap), height);
    else SetRect(&label, mark + kLabelGap, 0, client.right, height);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, colours::gray_text);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (st.focused && !text.empty()) {
        RECT extent{0, 0, 0, 0};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
        int text_h = extent.bottom - extent.top;
        int top = label.top + (height - text_h) / 2;
        RECT dots;
        SetRect(&dots, label.left - 1, top - 1, std::min<int>(label.right, label.left + extent.right + 1), top + text_h + 1);
        draw_focus_dots(dc, dots);
    }
}

// A group box: a black frame whose top edge runs through the middle of the label's line, the
// label over it near the left.
void draw_group_box(HWND hwnd, HDC dc, const RECT& client, HBRUSH background, const std::string& text) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int top = text.empty() ? 0 : tm.tmHeight / 2;
    fill_rect(dc, Rect{client.left, client.top + top, client.right, client.top + top + 1}, colours::window_frame);
    fill_rect(dc, Rect{client.left, client.bottom - 1, client.right, client.bottom}, colours::window_frame);
    fill_rect(dc, Rect{client.left, client.top + top, client.left + 1, client.bottom}, colours::window_frame);
    fill_rect(dc, Rect{client.right - 1, client.top + top, client.right, client.bottom}, colours::window_frame);
    if (text.empty()) return;
    RECT extent{0, 0, 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
    int text_left = std::max<int>(tm.tmAveCharWidth, 2);
    RECT gap;
    SetRect(&gap, text_left - 2, 0, std::min<int>(client.right - 1, text_left + extent.right + 2), tm.tmHeight);
    FillRect(dc, &gap, background);
    RECT label;
    SetRect(&label, text_left, 0, client.right - 1, tm.tmHeight);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, colours::gray_text);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_SINGLELINE);
}

void paint(HWND hwnd, const ButtonState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    select_control_font(dc, st.font);
    HBRUSH background = control_colours(hwnd, dc, CTLCOLOR_BTN);
    DWORD style = style_of(hwnd);
    DWORD kind = kind_of(style);
    std::string text = window(hwnd) ? window(hwnd)->text : std::string();
    // A group box leaves its inside alone: the controls it groups lie there.
    if (!is_group_box(kind)) FillRect(dc, &client, background);
    if (is_group_box(kind)) draw_group_box(hwnd, dc, client, background, text);
    else if (is_check_box(kind) || is_radio(kind)) draw_check_or_radio(hwnd, dc, client, st, style, text);
    else draw_push(hwnd, dc, client, st, style, text);  // also the user and owner-drawn kinds
    EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// Behaviour

// The siblings of a radio button's group: from the control with WS_GROUP at or before it to the
// control before the next WS_GROUP, in sibling order.
std::vector<HWND> group_of(HWND hwnd) {
    HWND first = hwnd;
    while (!(style_of(first) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    std::vector<HWND> group{first};
    for (HWND next = GetWindow(first, GW_HWNDNEXT); next && !(style_of(next) & WS_GROUP);
         next = GetWindow(next, GW_HWNDNEXT))
        group.push_back(next);
    return group;
}

void set_check(HWND hwnd, ButtonState& st, WORD check) {
    DWORD kind = kind_of(style_of(hwnd));
    if (!is_check_box(kind) && !is_radio(kind)) return;
    bool three_state = kind == BS_3STATE || kind == BS_AUTO3STATE;
    check = check == kIndeterminate && three_state ? kIndeterminate : (check ? BST_CHECKED : BST_UNCHECKED);
    if (st.check == check) return;
    st.check = check;
    repaint_now(hwnd);
}

void click(HWND hwnd, ButtonState& st) {
    switch (kind_of(style_of(hwnd))) {
    case BS_AUTOCHECKBOX: set_check(hwnd, st, st.check ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: set_check(hwnd, st, static_cast<WORD>((st.check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
        set_check(hwnd, st, BST_CHECKED);
        for (HWND other : group_of(hwnd))
            if (other != hwnd && (SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        break;
    default: break;
    }
    notify_parent(hwnd, BN_CLICKED);
}

void set_pressed(HWND hwnd, ButtonState& st, bool pressed) {
    if (st.pressed == pressed) return;
    st.pressed = pressed;
    repaint_now(hwnd);
}

bool inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, mouse_point(lParam));
}

void left_down(HWND hwnd, ButtonState& st) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd)) return;
    st.mouse_down = true;
    SetCapture(hwnd);
    set_pressed(hwnd, st, true);
}

void left_up(HWND hwnd, ButtonState& st, LPARAM lParam) {
    if (!st.mouse_down) return;
    st.mouse_down = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    bool clicked = st.pressed && inside(hwnd, lParam);
    set_pressed(hwnd, st, false);
    if (clicked) click(hwnd, st);
}

void key_down(HWND hwnd, ButtonState& st, WPARAM key) {
    if (key != VK_SPACE || st.space_down || st.mouse_down) return;
    st.space_down = true;
    set_pressed(hwnd, st, true);
}

void key_up(HWND hwnd, ButtonState& st, WPARAM key) {
    if (key != VK_SPACE || !st.space_down) return;
    st.space_down = false;
    bool clicked = st.pressed;
    set_pressed(hwnd, st, false);
    if (clicked) click(hwnd, st);
}

void set_focus(HWND hwnd, ButtonState& st, bool focused) {
    st.focused = focused;
    if (!focused) {
        // Losing the focus ends a press without a click.
        st.space_down = false;
        if (st.mouse_down && GetCapture() == hwnd) ReleaseCapture();
        st.mouse_down = false;
        st.pressed = false;
    }
    repaint_now(hwnd);
}

LRESULT dialog_code(DWORD kind) {
    if (is_group_box(kind)) return DLGC_STATIC;
    if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (is_radio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (is_check_box(kind)) return DLGC_BUTTON;
    return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
}

LRESULT set_style(HWND hwnd, WPARAM style, LPARAM redraw) {
    DWORD old = style_of(hwnd);
    SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((old & 0xFFFF0000u) | style));
    if (redraw) repaint_now(hwnd);
    return 0;
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = control_state<ButtonState>(hwnd, button_proc);
    if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
    bool group_box = is_group_box(kind_of(style_of(hwnd)));
    switch (message) {
    case WM_PAINT: paint(hwnd, *st); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
    case WM_NCHITTEST:
        // A group box lies over the controls it groups: the pointer passes through it.
        if (group_box) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return dialog_code(kind_of(style_of(hwnd)));
    case WM_SETFONT:
        st->font = HFONT(static_cast<WORD>(wParam));
        if (LOWORD(lParam)) repaint_now(hwnd);
        return 0;
    case WM_GETFONT: return st->font.value;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        repaint_now(hwnd);
        return r;
    }
    case WM_ENABLE: repaint_now(hwnd); return 0;
    case WM_SETFOCUS:
        if (!group_box) set_focus(hwnd, *st, true);
        return 0;
    case WM_KILLFOCUS: set_focus(hwnd, *st, false); return 0;
    case WM_LBUTTONDOWN:
        if (!group_box) left_down(hwnd, *st);
        return 0;
    case WM_MOUSEMOVE:
        if (st->mouse_down) set_pressed(hwnd, *st, inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: left_up(hwnd, *st, lParam); return 0;
    case WM_KEYDOWN:
        if (!group_box) key_down(hwnd, *st, wParam);
        return 0;
    case WM_KEYUP: key_up(hwnd, *st, wParam); return 0;
    case BM_GETCHECK: return st->check;
    case BM_SETCHECK: set_check(hwnd, *st, wParam); return 0;
    case BM_GETSTATE:
        return st->check | (st->pressed ? kStateHighlight : 0) | (st->focused ? kStateFocus : 0);
    case BM_SETSTATE: set_pressed(hwnd, *st, wParam != 0); return 0;
    case BM_SETSTYLE: return set_style(hwnd, wParam, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void register_button_class() {
    register_system_class("BUTTON", button_proc, IDC_ARROW);
}

}  // namespace win16::user
