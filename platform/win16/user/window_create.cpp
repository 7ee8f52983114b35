// CreateWindow and DestroyWindow.
#include <algorithm>

#include "internal/gdi_internal.h"
#include "core/system.h"
#include "user/monitors.h"
#include "user/window_internal.h"

namespace win16::user {

namespace {

bool is_int_resource(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// Where the platform puts a window that asks for the default position: a cascade down the
// screen, one caption height at a time.
Point next_default_position() {
    // n runs from 0 to 7 and starts over. On a 1024x768 monitor at the origin with a step of 24,
    // windows land at (64,48), (88,72) and so on to (232,216), then at (64,48) again. The std::min
    // keeps a large step from passing the middle of the monitor.
    static thread_local int cascade = 0;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const Rect primary = primary_monitor();
    int sw = primary.width(), sh = primary.height();
    int n = cascade++ % 8;
    return Point{primary.left + std::min(sw / 16 + n * step, sw / 2),
                 primary.top + std::min(sh / 16 + n * step, sh / 2)};
}

// The order of the tests decides: a popup that covers its monitor is Fullscreen even when it has
// an owner, which would otherwise make it a Dialog.
driver::SurfaceKind surface_kind(const Window& w, const WindowClass& cls) {
    if (is_transient_popup(&cls)) return driver::SurfaceKind::Popup;
    if ((w.style & WS_POPUP) && covers(w.rect, monitor_of(w.rect)))
        return driver::SurfaceKind::Fullscreen;
    if (w.owner) return driver::SurfaceKind::Dialog;
    return driver::SurfaceKind::Main;
}

void link_child(Window& parent, HWND child) { parent.children.insert(parent.children.begin(), child); }

// The window must still be in the table, since its parent is read from it; DestroyWindow therefore
// unlinks before it takes the window out. A parent of 0 means the desktop's list.
void unlink(HWND hwnd) {
    Window* w = window(hwnd);
    Window* parent = window(w->parent ? w->parent : state().desktop);
    if (!parent) return;
    auto& kids = parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
}

}  // namespace

HWND create_window(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                   int width, int height, HWND parent_or_owner, HMENU menu_or_id, HINSTANCE instance,
                   LPVOID param) {
    auto cls = find_class(class_name);
    if (!cls) return HWND();
    auto& s = state();
    auto w = std::make_unique<Window>();
    w->cls = cls;
    w->proc = cls->proc;
    // WS_VISIBLE is held back so that the creation messages reach a window that is still hidden;
    // ShowWindow at the end acts on the caller's style, which keeps the bit.
    w->style = style & ~WS_VISIBLE;
    w->ex_style = ex_style;
    w->instance = instance;
    if (title && !is_int_resource(title)) w->text = title;
    w->extra.assign(static_cast<size_t>(cls->window_extra), 0);

    if (style & WS_CHILD) {
        // Nothing is registered yet, so this return simply frees the half-made window.
        if (!window(parent_or_owner)) return HWND();
        w->parent = parent_or_owner;
        w->id = menu_or_id.value;
    } else {
        Window* owner = window(parent_or_owner);
        if (owner) w->owner = top_level_of(owner)->handle;
        w->menu = menu_or_id;
        // The class's menu stands in when the caller gave none, and a menu name goes before a menu
        // id.
        if (!w->menu && !(style & WS_CHILD)) {
            if (!cls->menu_name.empty())
                w->menu = LoadMenu(cls->instance, cls->menu_name.c_str());
            else if (cls->menu_id)
                w->menu = LoadMenu(cls->instance, MAKEINTRESOURCE(cls->menu_id));
        }
    }

    // Default position and size for overlapped windows.
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    // The cast compares the low 16 bits, so 32768 and -32768 both ask for the default. x alone
    // decides, and y is then replaced too; width does the same for height below.
    if (overlapped && static_cast<int16_t>(x) == CW_USEDEFAULT) {
        Point p = next_default_position();
        x = p.x;
        y = p.y;
    }
    if (overlapped && static_cast<int16_t>(width) == CW_USEDEFAULT) {
        const Rect primary = primary_monitor();
        width = primary.width() * 3 / 4;
        height = primary.height() * 3 / 4;
    }
    width = std::clamp(width, 0, 0x7FFF);
    height = std::clamp(height, 0, 0x7FFF);
    w->rect = Rect{x, y, x + width, y + height};
    // A popup made to cover the whole screen covers one monitor: its owner's.
    if ((style & WS_POPUP) && !(style & WS_CHILD) &&
        covers(w->rect, Rect{0, 0, sys().driver->screen_width(), sys().driver->screen_height()})) {
        // The four numbers follow the new rectangle, because the pixel buffer and the CREATESTRUCT
        // are filled from them.
        w->rect = home_monitor(w->owner);
        x = w->rect.left;
        y = w->rect.top;
        width = w->rect.width();
        height = w->rect.height();
    }

    // The table owns the window from here on and w is empty; the code below reaches it through its
    // handle.
    HWND hwnd(s.windows.add(std::move(w)));
    if (!hwnd) return HWND();
    Window* win = window(hwnd);
    win->handle = hwnd;
    compute_client_rect(*win);

    if (!win->is_child()) {
        // A window of zero width or height still gets a buffer of at least one pixel each way,
        // while its rect keeps the zero.
        win->buffer = std::make_shared<PixelBuffer>(std::max(width, 1), std::max(height, 1),
                                                    to_pixel(colours::button_face));
        Window* owner = window(win->owner);
        win->surface = sys().driver->create_surface(surface_kind(*win, *cls), win->rect,
                                                    owner ? owner->surface : 0, win->text);
        link_child(*window(s.desktop), hwnd);
    } else {
        link_child(*window(win->parent), hwnd);
        // A new child goes below its older siblings in Z order, as the platform does.
        auto& kids = window(win->parent)->children;
        // link_child has put the new child in front; the rotation moves it to the end, so that
        // [new, a, b] becomes [a, b, new].
        std::rotate(kids.begin(), kids.begin() + 1, kids.end());
    }

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu_or_id;
    cs.hwndParent = parent_or_owner;
    cs.cx = static_cast<int16_t>(width);
    cs.cy = static_cast<int16_t>(height);
    cs.x = static_cast<int16_t>(x);
    cs.y = static_cast<int16_t>(y);
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    // A zero from WM_NCCREATE skips WM_CREATE. Either refusal goes through DestroyWindow, which
    // also undoes the links, the surface and the menu.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return HWND();
    }
    // The window's procedure may have destroyed it while handling these messages, so the earlier
    // pointer cannot be relied on and the handle is looked up again.
    win = window(hwnd);
    if (!win) return HWND();
    win->created = true;
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(win->client.width(), win->client.height()));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(win->rect.left, win->rect.top));
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return create_window(0, className, windowName, style, x, y, width, height, parent, menu,
                         instance, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
    return create_window(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                         instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || hwnd == state().desktop) return FALSE;
    // Set before any message goes out, the flag makes a nested call from the window's own
    // WM_DESTROY return at once instead of starting over.
    if (w->destroying) return TRUE;
    w->destroying = true;
    auto& s = state();

    // Owned top-level windows go first.
    if (!w->is_child()) {
        // Collected first, because each DestroyWindow changes the desktop's list that the loop
        // walks. Windows owned by these go in their own nested calls.
        std::vector<HWND> owned;
        for (HWND top : window(s.desktop)->children)
            if (Window* t = window(top); t && t->owner == hwnd) owned.push_back(top);
        for (HWND o : owned) DestroyWindow(o);
        w = window(hwnd);
    }

    if (w->visible())
        SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    w = window(hwnd);
    if (s.capture == hwnd) ReleaseCapture();

    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = window(hwnd);
    // A copy, since each child unlinks itself from the original list. A parent thus gets
    // WM_DESTROY before its children and WM_NCDESTROY after them.
    std::vector<HWND> kids = w->children;
    for (HWND child : kids) DestroyWindow(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    w = window(hwnd);
    if (s.focus == hwnd || (s.focus && IsChild(hwnd, s.focus))) s.focus = HWND();
    // Timers and waiting messages go while the handle still names this window, so that none is
    // left over for it afterwards.
    std::erase_if(s.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    remove_messages_for(hwnd);
    if (!w->is_child() && w->menu) DestroyMenu(w->menu);
    unlink(hwnd);
    if (w->surface) sys().driver->destroy_surface(w->surface);
    // What is needed later is read now, before the table gives up the window. The next window is
    // activated last, when this one is no longer in the tree to be chosen.
    bool was_active = s.active == hwnd;
    if (was_active) s.active = HWND();
    HWND owner = w->owner;
    s.windows.take(hwnd.value);
    if (was_active) activate_next(owner);
    return TRUE;
}
