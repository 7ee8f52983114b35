// The standard controls BUTTON, STATIC and EDIT, and what their window procedures share.
#pragma once

#include <memory>

#include "user/window_internal.h"

namespace win16::user {

// Registers the three classes; called once at start-up with the other classes of win16.
void register_control_classes();
void register_button_class();
void register_static_class();
void register_edit_class();
void register_listbox_class();   // LISTBOX and the combo box's drop-down list
void register_combobox_class();

// The state a control keeps in its window, made on first use. Null when hwnd is not a window of
// the class whose procedure is proc. Callers hold the shared pointer while they work, so that a
// parent destroying the control from a notification does not pull the state from under them.
template <class State>
std::shared_ptr<State> control_state(HWND hwnd, WNDPROCFN proc) {
    Window* w = window(hwnd);
    if (!w || !w->cls || w->cls->proc != proc) return nullptr;
    if (!w->internal) w->internal = std::make_shared<State>();
    return std::static_pointer_cast<State>(w->internal);
}

// Sets the DC's colours for a control (black text on white, transparent text background) and
// asks the parent with WM_CTLCOLOR; returns the parent's brush, or the white window brush when
// the parent gives none.
HBRUSH control_colours(HWND hwnd, HDC dc, int ctlcolor_type);

// Selects the font a control was given with WM_SETFONT, or the system font.
void select_control_font(HDC dc, HFONT font);

// WM_COMMAND to the parent: wParam the control's id, lParam MAKELPARAM(hwnd, code).
void notify_parent(HWND hwnd, WORD code);

// Invalidates the control and paints it at once, so that a change shows without a message loop
// (unless a parent has yet to paint: then the control paints after it, from the message loop).
void repaint_now(HWND hwnd);

// The point of a mouse message's lParam, in client coordinates.
POINT mouse_point(LPARAM lParam);

}  // namespace win16::user
