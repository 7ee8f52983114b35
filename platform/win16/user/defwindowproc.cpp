// DefWindowProc: what every window gets unless its procedure answers itself.
#include <algorithm>
#include <cstring>

#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// Supplies the default answer to window messages: frame painting and hit testing, caption drags
// and buttons, system commands, cursor, background and text. DefWindowProc looks up the window and
// switches on the message. A press on the frame goes to nc_left_button_down, which either tracks
// the mouse in a nested loop or sends WM_SYSCOMMAND back to the window, so its own procedure sees
// the command before sys_command carries it out. System keys take the same road through the
// top-level window. The tracking loops hold the mouse capture and look the handle up again on each
// turn, because the window may be destroyed meanwhile.
HWND top_of(HWND hwnd) {
    Window* w = window(hwnd);
    Window* top = w ? top_level_of(w) : nullptr;
    return top ? top->handle : HWND();
}

// Both halves are read as signed 16-bit values, so a point left of or above the origin survives: a
// low word of 0xFFF6 becomes -10, not 65526.
POINT point_of(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

// Dragging a window by its caption: it follows the pointer until the left button comes up. The
// pointer is read from each message, not from the device: a press, moves and release that came
// back to back are all waiting when the drag starts.
void move_with_pointer(HWND hwnd, POINT start) {
    Window* w = window(hwnd);
    if (!w) return;
    // The starting rectangle stays fixed for the whole drag. Each position is this origin plus the
    // total pointer travel, so skipped moves add no error: origin 100, press at 130 and pointer at
    // 150 give a left edge of 120.
    Rect origin = w->rect;
    SetCapture(hwnd);
    MSG msg;
    // Losing the capture to another window ends the drag, as does the destruction of this one.
    while (window(hwnd) && GetCapture() == hwnd) {
        if (!PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // WM_QUIT lies outside the mouse range and has to be looked for separately. It is left
            // in the queue so that the outer message loop still finds it.
            if (PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE)) break;
            WaitMessage();
            continue;
        }
        int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
        SetWindowPos(hwnd, HWND(), origin.left + dx, origin.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Tested after the move, so the release point itself counts as the last position.
        if (msg.message == WM_LBUTTONUP) break;
    }
    if (GetCapture() == hwnd) ReleaseCapture();
}

// Pressing a caption button: it acts when the button comes up over it.
bool track_caption_button(HWND hwnd, int ht) {
    SetCapture(hwnd);
    MSG msg;
    bool inside = true;
    while (window(hwnd) && GetCapture() == hwnd) {
        if (!PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE)) break;
            WaitMessage();
            continue;
        }
        POINT p;
        GetCursorPos(&p);
        Window* w = window(hwnd);
        // The hit is tested again at each mouse message, so sliding off the button and back before
        // the release still counts as a press.
        inside = w && hit_test(*w, Point{p.x, p.y}) == ht;
        if (msg.message == WM_LBUTTONUP) break;
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return inside && window(hwnd);
}

LRESULT nc_left_button_down(HWND hwnd, int ht, LPARAM point) {
    switch (ht) {
    case HTCAPTION: move_with_pointer(hwnd, point_of(point)); break;
    // The system menu belongs to the top-level window, even when the press came through a child.
    case HTSYSMENU: track_system_menu(top_of(hwnd), false); break;
    case HTHSCROLL:
    case HTVSCROLL: track_scroll_bar(hwnd, ht); break;
    case HTMENU: {
        Window* w = window(hwnd);
        if (w) track_menu_bar(hwnd, menu_item_at_bar(*w, Point{state().last_pointer.x,
                                                              state().last_pointer.y}), false);
        break;
    }
    case HTMAXBUTTON:
        if (track_caption_button(hwnd, ht))
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        break;
    case HTMINBUTTON:
        if (track_caption_button(hwnd, ht)) SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    // The eight border codes are consecutive, from HTLEFT (10) to HTBOTTOMRIGHT (17), and map to 1
    // through 8. A press on the bottom right corner therefore sends 0xF000 + 8 = 0xF008.
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // As on the platform: SC_SIZE with the border in its low bits, from the press's point.
        SendMessage(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(SC_SIZE + (ht - HTLEFT + 1)), point);
        break;
    default: break;
    }
    return 0;
}

LRESULT sys_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The low four bits carry detail and must be masked off before comparing: 0xF008 matches
    // SC_SIZE here, and the 8 is handed to size_window as the border.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MINIMIZE:
        if (Window* w = window(hwnd); w && (w->style & WS_MINIMIZEBOX)) ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_SIZE: size_window(hwnd, wParam & 0x000F, point_of(lParam)); break;
    // The drag starts from where the pointer is now, so the window does not jump on the first
    // move.
    case SC_MOVE: {
        POINT now;
        GetCursorPos(&now);
        move_with_pointer(hwnd, now);
        break;
    }
    case SC_KEYMENU: {
        // The low word of lParam is the key's character: 0 enters the menu bar with no item named,
        // a space opens the system menu, and anything else is looked up as a mnemonic.
        char ch = static_cast<char>(LOWORD(lParam));
        if (ch == ' ') {
            track_system_menu(hwnd, true);
            break;
        }
        Window* w = window(hwnd);
        if (!w || !w->menu) {
            // Without a menu bar, a bare Alt or F10 falls back to the system menu if the window
            // has one, while a letter just beeps.
            if (ch == 0 && w && (w->style & WS_SYSMENU)) track_system_menu(hwnd, true);
            else if (ch) MessageBeep(0);
            break;
        }
        if (ch == 0) {
            track_menu_bar(hwnd, -1, true);
            break;
        }
        int index = menu_mnemonic_index(w->menu, ch);
        if (index < 0) MessageBeep(0);
        else track_menu_bar(hwnd, index, true);
        break;
    }
    case SC_MOUSEMENU: break;
    default: break;
    }
    return 0;
}

LRESULT set_cursor(HWND hwnd, WPARAM, LPARAM lParam) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    if (w->is_child() && SendMessage(w->parent, WM_SETCURSOR, hwnd.value, lParam)) return TRUE;
    // Hit codes are signed, as HTERROR is -2, so the low word is narrowed before the comparison.
    int ht = static_cast<int16_t>(LOWORD(lParam));
    if (ht == HTCLIENT && w->cls && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
    }
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    return FALSE;
}

LRESULT erase_background(HWND hwnd, HDC dc) {
    Window* w = window(hwnd);
    // Returning 0 tells the sender that the background has not been erased; 1 is returned after
    // the class brush has filled the client area.
    if (!w || !w->cls || !w->cls->background) return 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, w->cls->background);
    return 1;
}

LRESULT set_text(HWND hwnd, LPCSTR text) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    // Null becomes an empty title, and longer text is cut at 65535 characters, the most a 16-bit
    // length can report.
    w->text = text ? std::string(text, strnlen(text, 0xFFFF)) : std::string();
    if (w->surface) sys().driver->set_surface_title(w->surface, w->text);
    if (!w->is_child() && really_visible(*w)) paint_frame(*w);
    return TRUE;
}

LRESULT get_text(HWND hwnd, WPARAM max, LPSTR buffer) {
    Window* w = window(hwnd);
    // A size of 0 has to leave early, since max - 1 would turn into a huge count.
    if (!w || !buffer || max == 0) return 0;
    // One byte is kept for the terminator: "Hello" with max 4 copies "Hel" and returns 3.
    size_t n = std::min(w->text.size(), static_cast<size_t>(max - 1));
    std::copy_n(w->text.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = window(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // A name value below 0x10000 is not a string pointer and must not be read as one.
        if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) >= 0x10000)
            w->text = std::string(cs->lpszName, strnlen(cs->lpszName, 0xFFFF));
        return TRUE;
    }
    case WM_NCPAINT: paint_frame(*w); return 0;
    case WM_NCACTIVATE:
        if (really_visible(*w)) paint_frame(*w);
        else w->frame_pending = true;
        return TRUE;
    case WM_NCHITTEST:
        return hit_test(*w, Point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
    case WM_NCLBUTTONDOWN: return nc_left_button_down(hwnd, static_cast<int16_t>(wParam), lParam);
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return 0;
    case WM_SETCURSOR: return set_cursor(hwnd, wParam, lParam);
    // The value 1 is MA_ACTIVATE: the window is activated and the click is still delivered.
    case WM_MOUSEACTIVATE: return 1;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return sys_command(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN: {
        HWND top = top_of(hwnd);
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN_LPARAM)) {
            // Posted rather than sent, so this key message finishes before the window begins to
            // close.
            PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        return 0;
    }
    case WM_SYSKEYUP: {
        // Alt pressed and released alone, or F10, enters the menu bar.
        if ((wParam == VK_MENU && (lParam & KF_ALTDOWN_LPARAM)) || wParam == VK_F10)
            SendMessage(top_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    case WM_SYSCHAR:
        if (lParam & KF_ALTDOWN_LPARAM) {
            // Alt+Esc and Alt+Enter are swallowed here; otherwise they would be looked up as menu
            // mnemonics and beep.
            if (wParam == VK_ESCAPE || wParam == '\r') return 0;
            SendMessage(top_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, MAKELPARAM(wParam, 0));
        }
        return 0;
    case WM_ERASEBKGND: return erase_background(hwnd, HDC(static_cast<WORD>(wParam)));
    case WM_PAINT: {
        // The empty BeginPaint and EndPaint pair validates the update region. Without it WM_PAINT
        // would keep coming back.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: return set_text(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return get_text(hwnd, wParam, reinterpret_cast<LPSTR>(lParam));
    // Capped at the same 65535 limit that set_text applies.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(std::min<size_t>(w->text.size(), 0xFFFF));
    default: return 0;
    }
}
