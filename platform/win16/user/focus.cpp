// Activation, the keyboard focus and the mouse capture.
#include "core/system.h"
#include "user/foreign.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

constexpr UINT kNonClientMouseFirst = WM_NCMOUSEMOVE;
constexpr UINT kNonClientMouseLast = 0x00A9;  // WM_NCMBUTTONDBLCLK

// The MK_ flags a retargeted button message can still tell: its own button is down after a press.
WPARAM flags_of_button_message(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return MK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return MK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return MK_MBUTTON;
    default: return 0;
    }
}

// The platform routes mouse input when it is read, not when it happens: a press and release that
// came back to back (a quick click, a touchpad tap) and are still queued belong to the window
// that took the capture on the press. Ours are routed as they arrive, so the capture takes over
// what is waiting: each mouse message becomes the capture window's client message at its point.
void route_waiting_mouse_input_to(HWND hwnd) {
    for (MSG& m : state().input) {
        bool client = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
        bool nonclient = m.message >= kNonClientMouseFirst && m.message <= kNonClientMouseLast;
        if (!client && !nonclient) continue;
        if (nonclient) {
            m.message = m.message - kNonClientMouseFirst + WM_MOUSEFIRST;
            m.wParam = flags_of_button_message(m.message);
        }
        POINT p = m.pt;
        ScreenToClient(hwnd, &p);
        m.hwnd = hwnd;
        m.lParam = MAKELPARAM(p.x, p.y);
    }
}

}  // namespace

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
    if (p && p->visible() && !p->minimized && !(p->style & WS_DISABLED)) {
        s.active = HWND();
        activate(preferred, false);
        return;
    }
    for (HWND top : window(s.desktop)->children) {
        Window* t = window(top);
        if (t && t->visible() && !t->minimized && !(t->style & WS_DISABLED) && !t->destroying &&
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
    route_waiting_mouse_input_to(hwnd);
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
