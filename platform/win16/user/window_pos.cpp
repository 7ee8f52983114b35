// Showing, moving, sizing and stacking windows.
#include <algorithm>

#include "core/system.h"
#include "user/foreign.h"
#include "user/monitors.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// Gives a top-level window a buffer that matches its rect, with each side at least 1 even when the
// rect is empty. The old pixels are not copied over, so after a size change the window has to be
// painted afresh; set_window_pos invalidates a visible one.
void resize_buffer(Window& w) {
    int width = std::max(w.rect.width(), 1), height = std::max(w.rect.height(), 1);
    if (w.buffer && w.buffer->width == width && w.buffer->height == height) return;
    // A new buffer: DCs still holding the old one keep drawing into it harmlessly.
    w.buffer = std::make_shared<PixelBuffer>(width, height, to_pixel(colours::button_face));
}

Rect screen_rect(const Window& w) {
    Point o = window_origin_on_screen(w);
    return Rect{o.x, o.y, o.x + w.rect.width(), o.y + w.rect.height()};
}

}  // namespace

// The children list is kept topmost first, and windows without a parent are listed under the
// desktop. Erasing before inserting keeps each handle in the list once. The desktop itself is
// turned away, as without a parent it would end up among its own children.
void bring_to_top(Window& w, bool tell_driver) {
    if (w.handle == state().desktop) return;
    Window* parent = window(w.parent ? w.parent : state().desktop);
    auto& kids = parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), w.handle), kids.end());
    kids.insert(kids.begin(), w.handle);
    if (w.surface && tell_driver) sys().driver->raise_surface(w.surface);
}

// The state changes first (rect, client, buffer), then the driver is told, then visibility and
// repainting follow, and WM_SIZE and WM_MOVE go last because their handlers may destroy the
// window. A caller passing tell_driver false should also pass SWP_NOZORDER, since the raise below
// goes to the driver either way.
void set_window_pos(Window& w, Rect new_rect, UINT flags, bool tell_driver) {
    HWND hwnd = w.handle;
    // Taken before the rect changes: it is the area uncovered when a child moves away or hides.
    Rect old_screen = screen_rect(w);
    bool size_changed = !(flags & SWP_NOSIZE) &&
                        (new_rect.width() != w.rect.width() || new_rect.height() != w.rect.height());
    bool moved = !(flags & SWP_NOMOVE) &&
                 (new_rect.left != w.rect.left || new_rect.top != w.rect.top);
    Rect r = w.rect;
    // Position first, then size from the new corner. From {10,10,110,60} to {30,20,230,120} the
    // move gives {30,20,130,70} and the size {30,20,230,120}; SWP_NOSIZE stops at the former, and
    // SWP_NOMOVE gives {10,10,210,110}.
    if (!(flags & SWP_NOMOVE)) r = offset(r, new_rect.left - r.left, new_rect.top - r.top);
    if (!(flags & SWP_NOSIZE)) r = Rect{r.left, r.top, r.left + new_rect.width(), r.top + new_rect.height()};
    w.rect = r;
    Rect old_client = w.client;
    if (size_changed) {
        compute_client_rect(w);
        // Children draw into their top-level window's buffer, so only a top-level window gets a
        // new one.
        if (!w.is_child()) resize_buffer(w);
    }
    if (!(flags & SWP_NOZORDER)) bring_to_top(w, true);
    if (tell_driver && w.surface && (moved || size_changed) &&
        !sys().driver->move_surface(w.surface, w.rect))
        report_lost_surface(w);

    if (flags & SWP_SHOWWINDOW && !w.visible()) {
        w.style |= WS_VISIBLE;
        if (w.surface) {
            // Moved before it is shown, so that the surface appears at the current rect; a failure
            // of either call skips the raise.
            if (sys().driver->move_surface(w.surface, w.rect) && sys().driver->show_surface(w.surface, true))
                sys().driver->raise_surface(w.surface);
            else
                report_lost_surface(w);
        }
        invalidate_all(w);
    } else if (flags & SWP_HIDEWINDOW && w.visible()) {
        w.style &= ~WS_VISIBLE;
        // A window without a surface leaves a hole in a buffer it shares, which the windows under
        // it must repaint. One with a surface is simply hidden by the driver.
        if (!w.surface) invalidate_screen_area(old_screen, hwnd);
        else if (!sys().driver->show_surface(w.surface, false)) report_lost_surface(w);
        auto& s = state();
        // Neither a hidden window nor any of its descendants may keep the keyboard. The focus is
        // cleared directly in the state, without going through SetFocus.
        if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
            s.focus = HWND();
        }
        if (s.active == hwnd) activate_next(w.owner);
    } else if ((size_changed || moved) && w.visible()) {
        // A top-level window that only moved keeps its buffer and needs no repaint. A child's
        // pixels lie in the shared buffer, so it is drawn again at the new place and the old place
        // is given back to what lies beneath.
        if (size_changed || w.is_child()) invalidate_all(w);
        if (w.is_child()) invalidate_screen_area(old_screen, hwnd);
    } else if (flags & SWP_FRAMECHANGED) {
        w.frame_pending = true;
    }

    if (!window(hwnd)) return;
    // Sent only when the client rect really differs. The handler may destroy the window, hence the
    // fresh lookup before WM_MOVE touches w.
    if (size_changed && w.client != old_client)
        SendMessage(hwnd, WM_SIZE, w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(w.client.width(), w.client.height()));
    // WM_MOVE carries the client area's corner, not the window's: with rect.left 100 and
    // client.left 4 it reports 104.
    if (moved && window(hwnd))
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w.rect.left + w.client.left, w.rect.top + w.client.top));
}

// A child's rect is relative to its parent's client area, and a client rect to its own window, so
// each level adds both. A child at 10,5 in a top-level window whose client starts at 4,23 gives
// 14,28. A top-level window gives 0,0.
Point window_origin_in_top(const Window& w) {
    Point p{0, 0};
    const Window* cur = &w;
    while (cur && cur->is_child()) {
        const Window* parent = window(cur->parent);
        if (!parent) break;
        p.x += cur->rect.left + parent->client.left;
        p.y += cur->rect.top + parent->client.top;
        cur = parent;
    }
    return p;
}

// The const_cast only satisfies top_level_of's signature; nothing is changed through it.
Point window_origin_on_screen(const Window& w) {
    Point p = window_origin_in_top(w);
    const Window* top = top_level_of(const_cast<Window*>(&w));
    if (top && top->handle != state().desktop) {
        p.x += top->rect.left;
        p.y += top->rect.top;
    }
    return p;
}

Window* top_level_of(Window* w) {
    while (w && w->is_child()) w = window(w->parent);
    return w;
}

// The walk must reach a visible top-level window; a hidden ancestor or a missing parent makes the
// answer false.
bool really_visible(const Window& w) {
    const Window* cur = &w;
    while (cur) {
        if (!cur->visible()) return false;
        if (!cur->is_child()) return true;
        cur = window(cur->parent);
    }
    return false;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// Returns whether the window was visible before, not whether the call succeeded. Messages sent
// along the way can destroy the window, so w is looked up again after steps that send them.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    BOOL was_visible = w->visible() ? TRUE : FALSE;
    switch (cmd) {
    case SW_HIDE:
        if (!was_visible) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        set_window_pos(*window(hwnd), Rect{}, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
        return was_visible;
    case SW_SHOWMAXIMIZED: {
        if (w->minimized) restore_minimized(*w, true);
        if ((w = window(hwnd)) == nullptr) return was_visible;
        // An already maximised window is left alone, or restore_rect would be overwritten with the
        // full-screen rect and the normal size lost.
        if (!w->maximized && !w->is_child()) {
            w->restore_rect = w->rect;
            // Set before set_window_pos so that its WM_SIZE says SIZE_MAXIMIZED; the restore below
            // clears it first for the same reason.
            w->maximized = true;
            int f = GetSystemMetrics(SM_CXFRAME);
            const Rect monitor = work_area_of(monitor_of(w->rect));
            // The sizing frame is pushed outside the work area. With a frame of 4, a work area of
            // {0,0,1024,768} gives {-4,-4,1028,772}.
            Rect full{monitor.left - f, monitor.top - f, monitor.right + f, monitor.bottom + f};
            set_window_pos(*w, full, SWP_NOZORDER);
            w->frame_pending = true;
        }
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Out of the icon: back to the size it had, maximised or not; SW_SHOWNORMAL goes on to
        // the normal size.
        if (w->minimized) {
            restore_minimized(*w, true);
            if ((w = window(hwnd)) == nullptr) return was_visible;
            if (cmd == SW_RESTORE) break;
        }
        if (w->maximized) {
            w->maximized = false;
            set_window_pos(*w, w->restore_rect, SWP_NOZORDER);
            w->frame_pending = true;
        }
        break;
    default:
        break;
    }
    w = window(hwnd);
    if (!w) return was_visible;
    // Showing comes after the maximising or restoring above, so a hidden window first appears at
    // its final size. A top-level window is also raised; a child keeps its place among its
    // siblings.
    if (!was_visible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if ((w = window(hwnd)) == nullptr) return was_visible;
        set_window_pos(*w, Rect{}, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE |
                                       (w->is_child() ? SWP_NOZORDER : 0));
    }
    // This has to follow the showing, because minimize_window refuses a window that is not
    // visible.
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        // An icon does not take the keyboard here: the window manager shows it.
        if ((w = window(hwnd)) != nullptr) minimize_window(*w, true);
        return was_visible;
    }
    bool activate_it = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
    if ((w = window(hwnd)) && activate_it && !w->is_child() && !w->minimized) activate(hwnd, false);
    return was_visible;
}

// Stacking knows only the front: HWND_BOTTOM leaves the order as it is, and without SWP_NOZORDER
// any other insertAfter raises the window. Negative sizes count as 0.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = window(hwnd);
    if (!w || hwnd == state().desktop) return FALSE;
    if (w->foreign) {
        // Another program's window: only raising it is ours to ask.
        if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) sys().driver->raise_foreign(w->foreign);
        return TRUE;
    }
    if (insertAfter == HWND_BOTTOM) flags |= SWP_NOZORDER;  // not needed by the program
    Rect r{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    if (flags & SWP_NOSIZE) r = Rect{x, y, x + w->rect.width(), y + w->rect.height()};
    set_window_pos(*w, r, flags);
    if (Window* after = window(hwnd); after && (flags & SWP_DRAWFRAME)) paint_frame(*after);
    // Either flag alone prevents activation. The handle is looked up again because the messages
    // sent above may have destroyed the window.
    if (!(flags & (SWP_NOACTIVATE | SWP_NOZORDER)) && window(hwnd) && !window(hwnd)->is_child() &&
        window(hwnd)->visible())
        activate(hwnd, false);
    return TRUE;
}

// Goes straight to set_window_pos, so unlike SetWindowPos it never activates the window; the
// stacking order stays too.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    set_window_pos(*w, Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)},
                   SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
    return TRUE;
}

// With neither SWP_NOZORDER nor SWP_NOACTIVATE given, a visible top-level window is activated as
// well as raised.
void BringWindowToTop(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsWindow(HWND hwnd) {
    Window* w = window(hwnd);
    // Another program's window lives as long as the display server knows it.
    if (w && w->foreign) return foreign_rect(hwnd, true).has_value();
    return w != nullptr;
}

// A child with WS_VISIBLE inside a hidden parent counts as not visible.
BOOL IsWindowVisible(HWND hwnd) {
    Window* w = window(hwnd);
    if (w && w->foreign) return sys().driver->foreign_visible(w->foreign);
    return w && really_visible(*w);
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = window(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
    Window* w = window(hwnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = window(hwnd);
    return w && w->maximized;
}

// Returns whether the window was disabled before; WM_ENABLE is sent only on a real change.
// Disabling gives up the focus, even one held by a descendant, and the window's own capture before
// the message goes out. Enabling does not bring them back.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && was_disabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        w->style |= WS_DISABLED;
        auto& s = state();
        if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) SetFocus(HWND());
        if (s.capture == hwnd) ReleaseCapture();
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return was_disabled;
}

// Climbs from hwnd through its parents. A window is not its own child, and the climb ends at the
// first top-level window, so owned popups do not count.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = window(hwnd);
    while (w && w->is_child()) {
        if (w->parent == parent) return TRUE;
        w = window(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return HWND();
    return w->is_child() ? w->parent : w->owner;
}

// Only child windows can move to another parent; otherwise nothing changes and the result is
// empty. The window becomes the topmost child there, and its rect stays the same, now measured
// from the new parent's client area. Nothing is repainted here.
HWND SetParent(HWND hwnd, HWND newParent) {
    Window* w = window(hwnd);
    Window* p = window(newParent);
    if (!w || !p || !w->is_child()) return HWND();
    HWND old = w->parent;
    auto& kids = window(old)->children;
    kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
    w->parent = newParent;
    p->children.insert(p->children.begin(), hwnd);
    return old;
}

// Siblings are listed topmost first, so GW_HWNDNEXT is the one below and GW_HWNDPREV the one
// above. Top-level windows are siblings under the desktop. A window missing from the list has
// neither neighbour.
HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = window(hwnd);
    if (!w) return HWND();
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
    Window* parent = window(w->is_child() ? w->parent : state().desktop);
    auto& kids = parent->children;
    auto it = std::find(kids.begin(), kids.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return kids.front();
    case GW_HWNDLAST: return kids.back();
    case GW_HWNDNEXT: return (it == kids.end() || it + 1 == kids.end()) ? HWND() : *(it + 1);
    case GW_HWNDPREV: return (it == kids.begin() || it == kids.end()) ? HWND() : *(it - 1);
    default: return HWND();
    }
}

HWND GetDesktopWindow() { return state().desktop; }

void GetWindowRect(HWND hwnd, LPRECT out) {
    Window* w = window(hwnd);
    if (!w || !out) return;
    if (w->foreign) {
        Rect r = foreign_rect(hwnd, false).value_or(Rect{});
        SetRect(out, r.left, r.top, r.right, r.bottom);
        return;
    }
    Point o = window_origin_on_screen(*w);
    if (hwnd == state().desktop) o = Point{0, 0};
    SetRect(out, o.x, o.y, o.x + w->rect.width(), o.y + w->rect.height());
}

void GetClientRect(HWND hwnd, LPRECT out) {
    Window* w = window(hwnd);
    if (!w || !out) return;
    if (w->foreign) {
        Rect r = foreign_rect(hwnd, true).value_or(Rect{});
        SetRect(out, 0, 0, r.width(), r.height());
        return;
    }
    SetRect(out, 0, 0, w->client.width(), w->client.height());
}

// The client rect is in window coordinates, so both offsets are added: 5,5 in a window at 100,50
// whose client starts at 4,23 becomes 109,78. Results are cut to 16 bits, and ScreenToClient takes
// away the same offsets.
void ClientToScreen(HWND hwnd, LPPOINT p) {
    Window* w = window(hwnd);
    if (!w || !p) return;
    if (w->foreign) {
        Rect r = foreign_rect(hwnd, true).value_or(Rect{});
        p->x = static_cast<int16_t>(p->x + r.left);
        p->y = static_cast<int16_t>(p->y + r.top);
        return;
    }
    Point o = hwnd == state().desktop ? Point{0, 0} : window_origin_on_screen(*w);
    p->x = static_cast<int16_t>(p->x + o.x + w->client.left);
    p->y = static_cast<int16_t>(p->y + o.y + w->client.top);
}

void ScreenToClient(HWND hwnd, LPPOINT p) {
    Window* w = window(hwnd);
    if (!w || !p) return;
    if (w->foreign) {
        Rect r = foreign_rect(hwnd, true).value_or(Rect{});
        p->x = static_cast<int16_t>(p->x - r.left);
        p->y = static_cast<int16_t>(p->y - r.top);
        return;
    }
    Point o = hwnd == state().desktop ? Point{0, 0} : window_origin_on_screen(*w);
    p->x = static_cast<int16_t>(p->x - o.x - w->client.left);
    p->y = static_cast<int16_t>(p->y - o.y - w->client.top);
}

// The point is in the parent's client coordinates. Only direct children are searched, topmost
// first, and hidden ones are skipped. Inside the client area but over no child the answer is the
// parent; outside it, none.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Window* w = window(parent);
    if (!w) return HWND();
    for (HWND child : w->children) {
        Window* c = window(child);
        if (c && c->visible() && c->rect.contains(Point{pt.x, pt.y})) return child;
    }
    Rect client{0, 0, w->client.width(), w->client.height()};
    return client.contains(Point{pt.x, pt.y}) ? parent : HWND();
}

HWND WindowFromPoint(POINT pt) {
    auto& s = state();
    uint32_t surface = sys().driver->surface_at(Point{pt.x, pt.y});
    HWND found;
    for (HWND top : window(s.desktop)->children) {
        Window* t = window(top);
        // Surface 0 means none. Without that test, a point over none of our surfaces would match a
        // visible top-level window that has no surface.
        if (t && t->surface == surface && surface != 0 && t->visible()) {
            found = top;
            break;
        }
    }
    if (!found) {
        // Not ours: another program's window, or the desktop itself.
        uint64_t id = surface ? 0 : sys().driver->foreign_window_at(Point{pt.x, pt.y});
        return id ? foreign_hwnd(id) : s.desktop;
    }
    // Down to the deepest visible child under the point.
    while (true) {
        Window* w = window(found);
        POINT local = pt;
        // Child rects are relative to their parent's client area, so the point is converted afresh
        // at each level, while WM_NCHITTEST still gets the screen point.
        ScreenToClient(found, &local);
        HWND next;
        for (HWND child : w->children) {
            Window* c = window(child);
            // A child that lets the pointer through (a group box) leaves it to the ones below.
            if (c && c->visible() && c->rect.contains(Point{local.x, local.y}) &&
                SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) != HTTRANSPARENT) {
                next = child;
                break;
            }
        }
        if (!next) return found;
        found = next;
    }
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    if (foreign_id(hwnd)) {
        // One byte is held back for the terminator, so maxCount 1 yields an empty string. Another
        // program's window gets no message; its title comes from foreign_title.
        std::string title = cut_utf8(foreign_title(hwnd), static_cast<size_t>(maxCount - 1));
        std::copy(title.begin(), title.end(), buffer);
        buffer[title.size()] = '\0';
        return static_cast<int>(title.size());
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(maxCount, 0xFFFF)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (foreign_id(hwnd)) return static_cast<int>(std::min<size_t>(foreign_title(hwnd).size(), 0x7FFF));
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Cuts the name to fit and returns the length without the terminator: "ComboLBox" with maxCount 6
// gives "Combo" and 5.
int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
    Window* w = window(hwnd);
    if (!w || !w->cls || !buffer || maxCount <= 0) return 0;
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(w->cls->name.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (index == GWL_STYLE) return static_cast<LONG>(w->style);
    if (index == GWL_EXSTYLE) return static_cast<LONG>(w->ex_style);
    // Other indexes are byte offsets into the extra bytes, and all four bytes must fit: with 4
    // extra bytes, 0 works and 1 gives 0. The sign is tested first, as a negative index would turn
    // huge as a size_t. Copying bytes allows any alignment.
    if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size()) {
        LONG v = 0;
        std::copy_n(w->extra.data() + index, 4, reinterpret_cast<uint8_t*>(&v));
        return v;
    }
    return 0;
}

// Returns the previous value. A new style is only stored: the client rect is not recomputed and
// nothing is repainted here. An index out of range changes nothing and gives 0.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = window(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_STYLE) w->style = static_cast<DWORD>(value);
    else if (index == GWL_EXSTYLE) w->ex_style = static_cast<DWORD>(value);
    else if (index >= 0 && static_cast<size_t>(index) + 4 <= w->extra.size())
        std::copy_n(reinterpret_cast<const uint8_t*>(&value), 4, w->extra.data() + index);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = window(hwnd);
    if (!w) return 0;
    if (index == GWW_ID) return w->id;
    if (index == GWW_HINSTANCE) return w->instance.value;
    if (index == GWW_HWNDPARENT) return GetParent(hwnd).value;
    // Words are stored low byte first: bytes 0x34, 0x12 read as 0x1234, the order SetWindowWord
    // writes.
    if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size())
        return static_cast<WORD>(w->extra[index] | (w->extra[index + 1] << 8));
    return 0;
}

// Only GWW_ID and the extra bytes can be written. For GWW_HINSTANCE and GWW_HWNDPARENT the current
// value is returned and stays as it is.
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = window(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID) w->id = value;
    else if (index >= 0 && static_cast<size_t>(index) + 2 <= w->extra.size()) {
        w->extra[index] = static_cast<uint8_t>(value & 0xFF);
        w->extra[index + 1] = static_cast<uint8_t>(value >> 8);
    }
    return old;
}
