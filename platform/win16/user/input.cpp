// From the driver's events to the platform's input messages: the pointer goes to the window under
// it (or to the capture window), keys to the focus window, and the window manager's requests to
// the window they name.
#include <cstdio>
#include <cstdlib>

#include "driver/termination.h"
#include "core/system.h"
#include "user/wheel.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

using driver::Event;
using K = Event::Kind;

// Surface 0 stands for no window. The search covers only the desktop's direct children, and a
// surface that matches none gives null, which the event handlers here take as a reason to drop the
// event.
Window* top_level_for_surface(uint32_t surface) {
    if (!surface) return nullptr;
    for (HWND top : window(state().desktop)->children)
        if (Window* t = window(top); t && t->surface == surface) return t;
    return nullptr;
}

// Read after pointer_event has updated the button flags, so a press reports its own button and a
// release no longer does. A left press with Shift held gives MK_LBUTTON | MK_SHIFT.
WPARAM mouse_flags() {
    auto& s = state();
    WPARAM f = 0;
    if (s.left_down) f |= MK_LBUTTON;
    if (s.right_down) f |= MK_RBUTTON;
    if (s.middle_down) f |= MK_MBUTTON;
    if (s.modifiers & driver::ModShift) f |= MK_SHIFT;
    if (s.modifiers & driver::ModControl) f |= MK_CONTROL;
    return f;
}

// Appends to the input queue, stamping the message with last_pointer, so the caller must have
// updated that first. A folded move keeps the time of the first unread one: three moves over one
// window leave one entry with the third position and the first time.
void queue_input(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint64_t time) {
    auto& s = state();
    // Moves of the pointer that nobody has read yet are folded into the latest one.
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && !s.input.empty()) {
        // Only the newest entry is compared, so a click between two moves keeps its place in the
        // order.
        MSG& last = s.input.back();
        if (last.message == message && last.hwnd == hwnd) {
            last.wParam = wParam;
            last.lParam = lParam;
            last.pt = s.last_pointer;
            return;
        }
    }
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(time);
    m.pt = s.last_pointer;
    s.input.push_back(m);
    // Counts appended messages only; a folded move returned earlier and leaves the count as it
    // was.
    ++s.arrivals;
}

UINT button_message(const Event& e, bool nonclient) {
    bool down = e.kind == K::ButtonDown;
    UINT base = 0;
    switch (e.button) {
    case driver::MouseButton::Left: base = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case driver::MouseButton::Right: base = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case driver::MouseButton::Middle: base = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    }
    // The non-client messages stand in the same order as the client ones, so a shift of the base
    // is enough: WM_LBUTTONDOWN is 0x201, less 0x200 plus 0xA0 gives 0xA1, WM_NCLBUTTONDOWN.
    return nonclient ? static_cast<UINT>(base - WM_MOUSEMOVE + WM_NCMOUSEMOVE) : base;
}

// Routes in a fixed order: state first, then the capture window, then the window under the pointer
// with its disabled check, hit test, activation and cursor. The hit test and cursor messages are
// sent at once, while the mouse message itself waits in the queue.
void pointer_event(const Event& e) {
    auto& s = state();
    s.last_pointer = POINT{static_cast<int16_t>(e.pos.x), static_cast<int16_t>(e.pos.y)};
    bool down = e.kind == K::ButtonDown;
    // The flags follow the physical buttons even when the event is dropped further down, so
    // GetKeyState and later mouse flags stay in step.
    if (e.kind != K::PointerMove) {
        bool* flag = e.button == driver::MouseButton::Left    ? &s.left_down
                     : e.button == driver::MouseButton::Right ? &s.right_down
                                                              : &s.middle_down;
        *flag = down;
    }
    // A capture window gets client messages wherever the pointer is, with no hit test, activation
    // or WM_SETCURSOR. Coordinates may be negative: with the client origin at (100, 50), a pointer
    // at (90, 60) arrives as (-10, 10).
    if (Window* cap = window(s.capture)) {
        POINT p = s.last_pointer;
        ScreenToClient(cap->handle, &p);
        UINT message = e.kind == K::PointerMove ? WM_MOUSEMOVE : button_message(e, false);
        queue_input(cap->handle, message, mouse_flags(), MAKELPARAM(p.x, p.y), e.time_ms);
        return;
    }
    HWND target = WindowFromPoint(s.last_pointer);
    Window* w = window(target);
    if (!w || target == s.desktop) return;
    Window* top = top_level_of(w);
    // Input for a disabled top-level window is dropped here. Only a press beeps; moves and
    // releases pass silently.
    if (!top || (top->style & WS_DISABLED)) {
        if (down) MessageBeep(0);
        return;
    }
    if (w->style & WS_DISABLED) {
        // A disabled control passes the pointer to its parent.
        while (w->is_child() && (w->style & WS_DISABLED)) w = window(w->parent);
        target = w->handle;
    }
    int ht = static_cast<int>(
        SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(s.last_pointer.x, s.last_pointer.y)));
    // The window procedure may have destroyed the target while answering, so the handle is looked
    // up again before use. The same holds after WM_SETCURSOR below.
    if (!window(target)) return;
    // Activation comes before the press is queued, so the window is already active when its loop
    // reads the click. Transient popups are left out, and the window that was active stays so.
    if (down && s.active != top->handle && !is_transient_popup(top->cls.get()))
        activate(top->handle, true);
    UINT mouse_message = e.kind == K::PointerMove ? WM_MOUSEMOVE : button_message(e, false);
    SendMessage(target, WM_SETCURSOR, target.value, MAKELPARAM(ht, mouse_message));
    if (!window(target)) return;
    // In the client area wParam holds the key flags and lParam client coordinates; elsewhere
    // wParam holds the hit-test code and lParam screen coordinates.
    if (ht == HTCLIENT) {
        POINT p = s.last_pointer;
        ScreenToClient(target, &p);
        queue_input(target, mouse_message, mouse_flags(), MAKELPARAM(p.x, p.y), e.time_ms);
    } else {
        UINT message = e.kind == K::PointerMove ? WM_NCMOUSEMOVE : button_message(e, true);
        queue_input(target, message, static_cast<WPARAM>(ht),
                    MAKELPARAM(s.last_pointer.x, s.last_pointer.y), e.time_ms);
    }
}

// The character a key types, as the platform's TranslateMessage finds it: kept in the scan-code
// byte of lParam so that it travels with the key message.
BYTE typed_character(const Event& e) {
    auto& s = state();
    // Control with a letter types a control code, counted from 1: for C, 67 - 65 + 1 = 3. It is
    // tested first, so it wins over the character the driver supplies.
    if ((s.modifiers & driver::ModControl) && e.vk >= 'A' && e.vk <= 'Z')
        return static_cast<BYTE>(e.vk - 'A' + 1);
    switch (e.vk) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    default: break;
    }
    // Printable ASCII and the upper Latin-1 range pass through; 0x7F to 0x9F and anything above
    // 0xFF give 0, and TranslateMessage then posts no character.
    if (e.ch >= 0x20 && e.ch < 0x7F) return static_cast<BYTE>(e.ch);
    if (e.ch >= 0xA0 && e.ch <= 0xFF) return static_cast<BYTE>(e.ch);  // Latin-1
    return 0;
}

// Stores the modifiers before looking for a target, so they stay current even when no window can
// take the key. The key goes to the focus window, or to the active one if there is no focus.
void key_event(const Event& e) {
    auto& s = state();
    s.modifiers = e.modifiers;
    bool down = e.kind == K::KeyDown;
    // The Alt key counts as Alt itself, so its release is still a system key when the modifiers no
    // longer include it.
    bool alt = (e.modifiers & driver::ModAlt) != 0 || e.vk == VK_MENU;
    // Any other key pressed clears the mark, so Alt down, F down, Alt up does not count as Alt
    // pressed alone.
    if (down) s.alt_pressed_alone = e.vk == VK_MENU;
    HWND target = s.focus ? s.focus : s.active;
    if (!window(target)) return;
    bool system = alt || e.vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1 and bits 16 to 23 hold the character: 'a' (0x61) gives
    // 0x00610001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(typed_character(e)) << 16);
    if (alt && e.vk != VK_MENU) lParam |= KF_ALTDOWN_LPARAM;
    // A release of Alt carries the Alt bit only when no other key went down in between, which lets
    // the receiver tell a lone tap from Alt used in a combination.
    if (alt && e.vk == VK_MENU && !down && s.alt_pressed_alone) lParam |= KF_ALTDOWN_LPARAM;
    // Bits 30 and 31 say that the key was down before and is now going up.
    if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
    queue_input(target, message, static_cast<WPARAM>(e.vk), lParam, e.time_ms);
    if (!down && e.vk == VK_MENU) s.alt_pressed_alone = false;
}

void moved_event(const Event& e) {
    Window* w = top_level_for_surface(e.surface);
    if (!w) return;
    // Shifts the rectangle by the difference, so its size is kept: (10, 10, 110, 60) moved to (30,
    // 5) becomes (30, 5, 130, 55).
    w->rect = offset(w->rect, e.pos.x - w->rect.left, e.pos.y - w->rect.top);
    // The client rectangle is relative to the window's corner, so adding the two gives the client
    // origin on the screen, which WM_MOVE reports.
    SendMessage(w->handle, WM_MOVE, 0,
                MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
}

}  // namespace

// Checked only when pump_driver runs, and the limit must be exceeded: a request seen at 5000 still
// waits at 7000 and ends the program at 7001.
constexpr uint64_t kTerminationGraceMs = 2000;

struct Termination {
    std::optional<uint64_t> seen_at;  // when a termination signal became WM_QUIT
};

// Takes events until the driver has none left. Some handlers send messages at once, so window
// procedures can run inside this call, and windows may come and go between events.
void pump_driver() {
    auto& d = *sys().driver;
    // Asked from outside to end: the message loops see WM_QUIT, as when the program ends itself.
    // A loop that takes only some messages and does not look for the quit message never sees it:
    // after a grace period the program ends at once. Closing the display connection with the
    // process releases any pointer grab, and no file is being written while messages are pumped.
    if (driver::termination_requested()) {
        auto& seen_at = state().part<Termination>().seen_at;
        const uint64_t now = d.now_ms();
        if (!seen_at) {
            seen_at = now ? now : 1;
            // Posted on the first pass only; later passes just measure how long ago that was.
            PostQuitMessage(0);
        } else if (now - *seen_at > kTerminationGraceMs) {
            std::fputs("pictavo: ended by a signal\n", stderr);
            // _Exit runs no destructors or atexit handlers, so the program ends even though its
            // message loop is still on the stack.
            std::_Exit(1);
        }
    }
    while (auto e = d.next_event()) {
        switch (e->kind) {
        case K::PointerMove:
        case K::ButtonDown:
        case K::ButtonUp: pointer_event(*e); break;
        case K::Wheel: wheel_event(*e); break;
        case K::KeyDown:
        case K::KeyUp: key_event(*e); break;
        case K::FocusIn:
            // Focus arriving at the window that is already active must not activate it again;
            // disabled and hidden windows are passed over too.
            if (Window* w = top_level_for_surface(e->surface);
                w && w->handle != state().active && !(w->style & WS_DISABLED) && w->visible())
                activate(w->handle, false, false);
            break;
        case K::CloseRequest:
            // The request is posted as a system command, so the window closes from its own message
            // loop and can still refuse. A disabled window ignores it.
            if (Window* w = top_level_for_surface(e->surface); w && !(w->style & WS_DISABLED))
                PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case K::Moved: moved_event(*e); break;
        case K::Resized:
            if (Window* w = top_level_for_surface(e->surface)) placed_by_window_manager(*w, e->rect);
            break;
        case K::Minimized:
            if (Window* w = top_level_for_surface(e->surface)) minimize_window(*w, false);
            break;
        case K::Restored:
            if (Window* w = top_level_for_surface(e->surface)) restore_minimized(*w, false);
            break;
        case K::GlobalButton: report_global_button(e->phase, e->pos); break;
        case K::Quit: PostQuitMessage(1); break;
        // Losing the focus changes nothing here: the active and focus windows stay as they were.
        case K::FocusOut: break;
        }
    }
}

}  // namespace win16::user

using namespace win16::user;

// Relies on the character that key_event put in bits 16 to 23 of lParam, so the message must reach
// this call unaltered. A key that types nothing has 0 there and gives FALSE.
BOOL TranslateMessage(const MSG FAR* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    BYTE ch = static_cast<BYTE>((msg->lParam >> 16) & 0xFF);
    if (!ch) return FALSE;
    UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    PostMessage(msg->hwnd, message, ch, msg->lParam);
    return TRUE;
}

// Answers from the state the pumped events have left, not from the message being handled. A held
// key gives a negative value, so callers can test for < 0; keys not listed here read as up, and no
// toggle bit is reported.
SHORT GetKeyState(int vk) {
    auto& s = state();
    bool down = false;
    switch (vk) {
    case VK_SHIFT: down = s.modifiers & win16::driver::ModShift; break;
    case VK_CONTROL: down = s.modifiers & win16::driver::ModControl; break;
    case VK_MENU: down = s.modifiers & win16::driver::ModAlt; break;
    case VK_LBUTTON: down = s.left_down; break;
    case VK_RBUTTON: down = s.right_down; break;
    case VK_MBUTTON: down = s.middle_down; break;
    default: break;
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

// Asks the driver directly, so the answer can be ahead of the pointer messages still waiting in
// the queue.
void GetCursorPos(LPPOINT p) {
    if (!p) return;
    auto pos = win16::sys().driver->pointer_position();
    p->x = static_cast<int16_t>(pos.x);
    p->y = static_cast<int16_t>(pos.y);
}

void SetCursorPos(int x, int y) { win16::sys().driver->warp_pointer(win16::Point{x, y}); }

void MessageBeep(UINT) { win16::sys().driver->beep(); }
