// Changing a top-level window's size the ways the user does: dragging its sizing frame, the
// system menu's Size with the arrow keys, minimising and restoring, and whatever size the window
// manager gives the window on its own.
#include <algorithm>

#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// The borders that follow the pointer or the arrow keys.
struct Edges {
    bool left = false, right = false, top = false, bottom = false;
    bool any() const { return left || right || top || bottom; }
};

// The low four bits of SC_SIZE name the border dragged, in hit-test order from HTLEFT.
Edges edges_of(unsigned code) {
    switch (code) {
    case HTLEFT - HTLEFT + 1: return Edges{true, false, false, false};
    case HTRIGHT - HTLEFT + 1: return Edges{false, true, false, false};
    case HTTOP - HTLEFT + 1: return Edges{false, false, true, false};
    case HTTOPLEFT - HTLEFT + 1: return Edges{true, false, true, false};
    case HTTOPRIGHT - HTLEFT + 1: return Edges{false, true, true, false};
    case HTBOTTOM - HTLEFT + 1: return Edges{false, false, false, true};
    case HTBOTTOMLEFT - HTLEFT + 1: return Edges{true, false, false, true};
    case HTBOTTOMRIGHT - HTLEFT + 1: return Edges{false, true, false, true};
    default: return Edges{};
    }
}

// The rectangle with its chosen borders moved by dx, dy, never smaller than the smallest window.
Rect moved_edges(Rect origin, Edges edges, int dx, int dy) {
    const int min_width = GetSystemMetrics(SM_CXMIN), min_height = GetSystemMetrics(SM_CYMIN);
    Rect r = origin;
    if (edges.left) r.left = std::min(origin.left + dx, origin.right - min_width);
    if (edges.right) r.right = std::max(origin.right + dx, origin.left + min_width);
    if (edges.top) r.top = std::min(origin.top + dy, origin.bottom - min_height);
    if (edges.bottom) r.bottom = std::max(origin.bottom + dy, origin.top + min_height);
    return r;
}

// Sizes the window at once and paints it, so that the user sees what the size gives.
void resize_live(HWND hwnd, Rect r) {
    Window* w = window(hwnd);
    if (!w || w->rect == r) return;
    SetWindowPos(hwnd, HWND(), r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(hwnd);
}

bool can_be_sized(const Window& w) {
    return (w.style & WS_THICKFRAME) && !w.maximized && !w.minimized;
}

// Dragging a border of the sizing frame: it follows the pointer until the left button comes up.
void size_with_pointer(HWND hwnd, Edges edges, POINT start) {
    Window* w = window(hwnd);
    if (!w) return;
    const Rect origin = w->rect;
    SetCapture(hwnd);
    MSG msg;
    while (window(hwnd) && GetCapture() == hwnd) {
        if (!PeekMessage(&msg, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE)) break;
            WaitMessage();
            continue;
        }
        resize_live(hwnd, moved_edges(origin, edges, msg.pt.x - start.x, msg.pt.y - start.y));
        if (msg.message == WM_LBUTTONUP) break;
    }
    if (GetCapture() == hwnd) ReleaseCapture();
}

// The system menu's Size: the first arrow key picks the border on its side, the next ones move
// it a step at a time; Enter or a click keeps the size, Esc puts the old one back.
void size_by_keyboard(HWND hwnd) {
    constexpr int kStep = 8;
    Window* w = window(hwnd);
    if (!w) return;
    const Rect origin = w->rect;
    Edges edges;
    int dx = 0, dy = 0;
    bool done = false;
    SetCapture(hwnd);
    MSG msg;
    while (!done && window(hwnd) && GetCapture() == hwnd) {
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
            done = true;
            continue;
        }
        if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
            (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.message != WM_KEYDOWN &&
             msg.message != WM_SYSKEYDOWN))
            continue;
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
            DispatchMessage(&msg);
            continue;
        }
        bool horizontal = edges.left || edges.right, vertical = edges.top || edges.bottom;
        switch (msg.wParam) {
        case VK_LEFT:
        case VK_RIGHT:
            if (!horizontal) (msg.wParam == VK_LEFT ? edges.left : edges.right) = true;
            else dx += msg.wParam == VK_LEFT ? -kStep : kStep;
            break;
        case VK_UP:
        case VK_DOWN:
            if (!vertical) (msg.wParam == VK_UP ? edges.top : edges.bottom) = true;
            else dy += msg.wParam == VK_UP ? -kStep : kStep;
            break;
        case VK_RETURN: done = true; break;
        case VK_ESCAPE:
            resize_live(hwnd, origin);
            done = true;
            break;
        default: break;
        }
        if (!done && edges.any()) resize_live(hwnd, moved_edges(origin, edges, dx, dy));
    }
    if (GetCapture() == hwnd) ReleaseCapture();
}

LPARAM client_size(const Window& w) { return MAKELPARAM(w.client.width(), w.client.height()); }

}  // namespace

void size_window(HWND hwnd, unsigned border_code, POINT start) {
    Window* w = window(hwnd);
    if (!w || !can_be_sized(*w)) return;
    Edges edges = edges_of(border_code);
    if (edges.any()) size_with_pointer(hwnd, edges, start);
    else size_by_keyboard(hwnd);
}

bool minimize_window(Window& w, bool tell_driver) {
    if (w.is_child() || w.minimized || !w.visible()) return false;
    if (tell_driver && w.surface && !sys().driver->minimize_surface(w.surface)) return false;
    HWND hwnd = w.handle;
    w.minimized = true;
    auto& s = state();
    if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) SetFocus(HWND());
    if (s.active == hwnd && window(hwnd)) {
        SendMessage(hwnd, WM_NCACTIVATE, FALSE, 0);
        SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(0, 1));
        activate_next(HWND());
    }
    if (Window* after = window(hwnd)) SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, client_size(*after));
    return true;
}

void restore_minimized(Window& w, bool tell_driver) {
    if (!w.minimized) return;
    HWND hwnd = w.handle;
    w.minimized = false;
    if (tell_driver && w.surface) {
        sys().driver->show_surface(w.surface, true);
        sys().driver->raise_surface(w.surface);
    }
    invalidate_all(w);
    SendMessage(hwnd, WM_SIZE, w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, client_size(w));
    if (window(hwnd)) activate(hwnd, false);
}

void placed_by_window_manager(Window& w, Rect outer) {
    // The display has the new size already: only win16's side follows, with WM_SIZE and a repaint.
    set_window_pos(w, outer, SWP_NOZORDER | SWP_NOACTIVATE, false);
}

}  // namespace win16::user
