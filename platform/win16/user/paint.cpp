// Update regions, WM_PAINT, BeginPaint/EndPaint and window DCs. Every window draws into the
// backing buffer of its top-level window; flush_surfaces() shows what changed.
#include <algorithm>
#include <cstdio>

#include "internal/gdi_internal.h"
#include "core/system.h"
#include "user/foreign.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

Rect client_bounds(const Window& w) { return Rect{0, 0, w.client.width(), w.client.height()}; }

// The part of the buffer a window may draw into: its own rectangle (client or whole), inside
// every ancestor's client area; empty when it or an ancestor is hidden.
Rect visible_area_in_top(const Window& w, bool client_only) {
    Point o = window_origin_in_top(w);
    Rect r = client_only ? offset(w.client, o.x, o.y)
                         : Rect{o.x, o.y, o.x + w.rect.width(), o.y + w.rect.height()};
    const Window* cur = &w;
    while (cur->is_child()) {
        const Window* parent = window(cur->parent);
        if (!parent) return Rect{};
        if (!parent->visible() || !cur->visible()) return Rect{};
        Point po = window_origin_in_top(*parent);
        r = intersect(r, offset(parent->client, po.x, po.y));
        cur = parent;
    }
    return r;
}

HDC make_dc(Window& w, bool client_only) {
    Window* top = top_level_of(&w);
    if (!top || top->handle == state().desktop) return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    Point o = window_origin_in_top(w);
    if (client_only) o = Point{o.x + w.client.left, o.y + w.client.top};
    Rect clip = visible_area_in_top(w, client_only);
    if (!w.is_child() && !client_only) clip = top->buffer->bounds();
    if (!w.is_child() && client_only) clip = w.client;
    return gdi::create_buffer_dc(top->buffer, o, clip, w.handle);
}

}  // namespace

void invalidate(Window& w, const Rect* client_rect, bool erase, bool children) {
    Rect r = client_rect ? intersect(*client_rect, client_bounds(w)) : client_bounds(w);
    if (!r.empty()) {
        w.update = unite(w.update, r);
        if (erase) w.erase_pending = true;
    }
    if (!children) return;
    for (HWND h : w.children) {
        Window* c = window(h);
        if (!c || !c->visible()) continue;
        Rect in_parent = client_rect ? r : client_bounds(w);
        Rect child_area = intersect(in_parent, c->rect);
        if (child_area.empty()) continue;
        // From the parent's client coordinates to the child's.
        Rect local = offset(child_area, -c->rect.left - c->client.left, -c->rect.top - c->client.top);
        invalidate(*c, &local, erase, true);
        c->frame_pending = true;
    }
}

void invalidate_all(Window& w) {
    w.frame_pending = true;
    invalidate(w, nullptr, true, false);
    for (HWND h : w.children)
        if (Window* c = window(h); c && c->visible()) invalidate_all(*c);
}

void invalidate_screen_area(Rect screen, HWND except) {
    Window* w = window(except);
    if (!w || !w->is_child()) return;
    Window* parent = window(w->parent);
    if (!parent) return;
    Point o = window_origin_on_screen(*parent);
    Rect local = offset(screen, -o.x - parent->client.left, -o.y - parent->client.top);
    invalidate(*parent, &local, true, true);
}

static HWND search_paint(HWND hwnd) {
    Window* w = window(hwnd);
    // An icon is drawn by the window manager; the window paints again when it is restored.
    if (!w || !w->visible() || w->minimized) return HWND();
    if (!w->update.empty() || w->frame_pending) return hwnd;
    for (HWND child : w->children)
        if (HWND found = search_paint(child)) return found;
    return HWND();
}

HWND find_window_to_paint() {
    for (HWND top : window(state().desktop)->children)
        if (HWND found = search_paint(top)) return found;
    return HWND();
}

}  // namespace win16::user

namespace win16::user {
void fill_rect(HDC dc, Rect r, COLORREF colour) {
    if (r.empty()) return;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rc;
    SetRect(&rc, r.left, r.top, r.right, r.bottom);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void flush_surfaces() {
    if (!booted() || !sys().user) return;
    auto& s = state();
    for (auto& [value, w] : s.windows) {
        if (!w->surface || !w->buffer || w->buffer->dirty.empty()) continue;
        // What the display could not take stays dirty and is offered again at the next flush.
        if (w->visible() && !sys().driver->present(w->surface, w->buffer->view(), w->buffer->dirty))
            continue;
        w->buffer->dirty = Rect{};
    }
}

void report_lost_surface(const Window& w) {
    std::fprintf(stderr, "pictavo: the display lost the window \"%.60s\"\n", w.text.c_str());
}
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HDC GetDC(HWND hwnd) {
    if (!hwnd) return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (foreign_id(hwnd)) {
        auto r = foreign_rect(hwnd, true);
        return r ? gdi::create_screen_dc(Point{r->left, r->top}, *r, hwnd) : HDC();
    }
    Window* w = window(hwnd);
    return w ? make_dc(*w, true) : HDC();
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd) return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (foreign_id(hwnd)) return foreign_window_dc(hwnd);
    Window* w = window(hwnd);
    return w ? make_dc(*w, false) : HDC();
}

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

void InvalidateRect(HWND hwnd, LPCRECT rc, BOOL erase) {
    Window* w = window(hwnd);
    if (!w) return;
    if (rc) {
        Rect r{rc->left, rc->top, rc->right, rc->bottom};
        invalidate(*w, &r, erase, true);
    } else {
        invalidate(*w, nullptr, erase, true);
    }
}

void ValidateRect(HWND hwnd, LPCRECT rc) {
    Window* w = window(hwnd);
    if (!w) return;
    if (!rc) {
        w->update = Rect{};
        w->erase_pending = false;
        return;
    }
    // Our update region is one rectangle: validating a part that covers it empties it.
    Rect r{rc->left, rc->top, rc->right, rc->bottom};
    if (intersect(r, w->update) == w->update) w->update = Rect{};
}

BOOL GetUpdateRect(HWND hwnd, LPRECT out, BOOL) {
    Window* w = window(hwnd);
    if (!w) return FALSE;
    if (out) SetRect(out, w->update.left, w->update.top, w->update.right, w->update.bottom);
    return w->update.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = window(hwnd);
    if (!w || !ps) return HDC();
    if (w->frame_pending) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if ((w = window(hwnd)) == nullptr) return HDC();
    Rect update = w->update;
    bool erase = w->erase_pending;
    w->update = Rect{};
    w->erase_pending = false;
    HDC dc = make_dc(*w, true);
    // Drawing is limited to what needs painting.
    if (!update.empty() && !w->is_child()) {
        Rect clip = offset(update, w->client.left, w->client.top);
        DeleteDC(dc);
        dc = gdi::create_buffer_dc(top_level_of(w)->buffer, Point{w->client.left, w->client.top},
                                   intersect(clip, w->client), hwnd);
    }
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    SetRect(&ps->rcPaint, update.left, update.top, update.right, update.bottom);
    ps->fErase = TRUE;
    if (erase && !update.empty()) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc.value, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND, const PAINTSTRUCT FAR* ps) {
    if (ps) DeleteDC(ps->hdc);
}

namespace {
void paint_tree_now(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !really_visible(*w)) return;
    if (!w->update.empty() || w->frame_pending) SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((w = window(hwnd)) == nullptr) return;
    std::vector<HWND> kids = w->children;
    for (HWND child : kids) paint_tree_now(child);
}
}  // namespace

void UpdateWindow(HWND hwnd) {
    paint_tree_now(hwnd);
    // On the platform painting lands on the screen at once. A program that goes on working after
    // UpdateWindow (a notice shown before a long save) reads nothing from the queue that would
    // show it later, so the paint is shown now.
    win16::user::flush_surfaces();
}
