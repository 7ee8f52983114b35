// Activation, the keyboard focus and the mouse capture.
#include "internal/system.h"
#include "user/foreign.h"
#include "user/window_internal.h"

namespace win16::user {

void activate(HWND hwnd, bool mouse, bool tell_driver) {
    auto& s = state();
    Window* w = window(hwnd);
    if (!w) return;
    w = top_level_of(w);
    hwnd = w->handle;
    if (s.active == hwnd) return;
    HWND old = s.active;
    if (window(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd.value, 0));
    }
    if (!window(hwnd)) return;
    s.active = hwnd;
    w = window(hwnd);
    // The active window is the top one: when it goes, the one it covered is next in line.
    bring_to_top(*w, tell_driver);
    if (w->surface && tell_driver) sys().driver->set_focus(w->surface);
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, mouse ? WA_CLICKACTIVE : WA_ACTIVE, MAKELPARAM(old.value, 0));
}

// When the active window goes away the platform activates its owner, else the next visible
// top-level window that can take input: one of ours, else another program's.
void activate_next(HWND preferred) {
    auto& s = state();
    Window* p = window(preferred);
    if (p && p->visible() && !(p->style & WS_DISABLED)) {
        s.active = HWND();
        activate(preferred, false);
        return;
    }
    for (HWND top : window(s.desktop)->children) {
        Window* t = window(top);
        if (t && t->visible() && !(t->style & WS_DISABLED) && !t->destroying &&
            !is_transient_popup(t->cls.get())) {
            s.active = HWND();
            activate(top, false);
            return;
        }
    }
    s.active = HWND();
    sys().driver->activate_next_foreign();
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// The window the user works in: ours when one of ours is active, else another program's.
HWND GetActiveWindow() {
    uint64_t id = sys().driver->active_foreign_window();
    return id ? foreign_hwnd(id) : state().active;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = state().active;
    Window* w = window(hwnd);
    if (w && !w->is_child()) activate(hwnd, false);
    return old;
}

HWND GetFocus() { return state().focus; }

HWND SetFocus(HWND hwnd) {
    auto& s = state();
    HWND old = s.focus;
    if (hwnd == old) return old;
    Window* w = window(hwnd);
    if (hwnd && (!w || (w->style & WS_DISABLED))) return old;
    if (w) {
        Window* top = top_level_of(w);
        if (top && top->handle != s.active) activate(top->handle, false);
        if (s.focus == hwnd) return old;  // activation gave it the focus already
    }
    old = s.focus;
    s.focus = hwnd;
    if (window(old)) SendMessage(old, WM_KILLFOCUS, hwnd.value, 0);
    if (window(hwnd) && s.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, old.value, 0);
    return old;
}

HWND GetCapture() { return state().capture; }

HWND SetCapture(HWND hwnd) {
    auto& s = state();
    HWND old = s.capture;
    Window* w = window(hwnd);
    if (!w) return old;
    s.capture = hwnd;
    // A hidden window cannot hold an X grab: the pointer is then taken over the whole screen.
    Window* top = top_level_of(w);
    uint32_t surface = (top && really_visible(*top)) ? top->surface : 0;
    sys().driver->grab_pointer(surface, driver::CursorShape::Arrow, nullptr);
    if (s.cursor) apply_cursor(s.cursor);
    return old;
}

void ReleaseCapture() {
    auto& s = state();
    if (!s.capture) return;
    s.capture = HWND();
    sys().driver->release_pointer();
}
