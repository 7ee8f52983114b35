// Registration of the standard controls and the helpers their procedures share.
#include "user/controls/control_classes.h"

namespace win16::user {

void register_control_classes() {
    register_button_class();
    register_static_class();
    register_edit_class();
    register_listbox_class();
    register_combobox_class();
}

HBRUSH control_colours(HWND hwnd, HDC dc, int ctlcolor_type) {
    SetTextColor(dc, colours::window_text);
    SetBkColor(dc, colours::window);
    SetBkMode(dc, TRANSPARENT);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    HWND parent = GetParent(hwnd);
    if (!parent) return white;
    LRESULT answer = SendMessage(parent, WM_CTLCOLOR, dc.value, MAKELPARAM(hwnd.value, ctlcolor_type));
    // Only a live brush is taken: a procedure may answer TRUE or garbage to a message it ignores.
    HBRUSH brush(static_cast<WORD>(answer));
    LOGBRUSH info{};
    if (!brush || GetObject(brush, sizeof info, &info) != static_cast<int>(sizeof info)) return white;
    return brush;
}

void select_control_font(HDC dc, HFONT font) {
    // A font deleted by its owner no longer selects: the system font stands in.
    if (!font || !SelectObject(dc, font)) SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

void notify_parent(HWND hwnd, WORD code) {
    Window* w = window(hwnd);
    if (!w) return;
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, w->id, MAKELPARAM(hwnd.value, code));
}

void repaint_now(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    // While a parent still has to paint, the control waits for its turn after it: painted now,
    // it would be erased by the parent's background a moment later.
    Window* w = window(hwnd);
    for (Window* a = w; a && a->is_child();) {
        a = window(a->parent);
        if (a && (!a->update.empty() || a->frame_pending)) return;
    }
    UpdateWindow(hwnd);
}

POINT mouse_point(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

}  // namespace win16::user
