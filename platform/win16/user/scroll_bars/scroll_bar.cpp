// A window's standard scroll bars: their ranges and positions, and ScrollWindow.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "user/window_internal.h"

namespace win16::user {
namespace {

// Keeps the range, position and visibility of a window's two standard scroll bars, and scrolls its
// client area. A bar's visibility follows its range, or is set directly by ShowScrollBar; both go
// through set_shown, which recomputes the client area, repaints the frame and may send WM_SIZE.
// The program's handler can destroy the window during that call, so callers look the handle up
// again before going on. A bar code other than SB_HORZ or SB_VERT yields null here.
ScrollBarState* bar_of(Window& w, int bar) {
    if (bar == SB_HORZ) return &w.hscroll;
    if (bar == SB_VERT) return &w.vscroll;
    return nullptr;
}

// Shows or hides a bar; the client area changes and the window hears of it at once.
void set_shown(Window& w, int bar, bool shown) {
    ScrollBarState* s = bar_of(w, bar);
    if (s->shown == shown) return;
    s->shown = shown;
    // The style bit is kept in step with the shown flag.
    DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    w.style = shown ? (w.style | flag) : (w.style & ~flag);
    Rect old = w.client;
    compute_client_rect(w);
    w.frame_pending = true;
    invalidate(w, nullptr, true, false);
    // The handle is kept because w may no longer be valid once messages have been sent.
    HWND hwnd = w.handle;
    if (w.visible() && really_visible(w)) paint_frame(w);
    // WM_SIZE goes out only if the client area really changed; one already squeezed to nothing
    // stays as it was.
    if (window(hwnd) && old != window(hwnd)->client) {
        Window* now = window(hwnd);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(now->client.width(), now->client.height()));
    }
}

void redraw_bars(Window& w) {
    if (really_visible(w)) paint_frame(w);
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    Window* w = window(hwnd);
    if (!w) return;
    ScrollBarState* s = bar_of(*w, bar);
    if (!s) return;
    s->min = static_cast<int16_t>(minPos);
    s->max = static_cast<int16_t>(maxPos);
    // The position is pulled into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
    // An empty range resets it to the minimum and hides the bar.
    if (s->max > s->min) s->pos = std::clamp(s->pos, s->min, s->max);
    else s->pos = s->min;
    set_shown(*w, bar, s->max > s->min);
    // s and the old w must not be used after set_shown, hence the new lookup.
    if ((w = window(hwnd)) && redraw) redraw_bars(*w);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    Window* w = window(hwnd);
    if (!w) return 0;
    ScrollBarState* s = bar_of(*w, bar);
    if (!s) return 0;
    int old = s->pos;
    // With a range of 0 to 100, asking for 150 stores 100.
    s->pos = s->max > s->min ? std::clamp<int16_t>(static_cast<int16_t>(pos), s->min, s->max) : s->min;
    if (redraw && s->shown) redraw_bars(*w);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    Window* w = window(hwnd);
    ScrollBarState* s = w ? bar_of(*w, bar) : nullptr;
    return s ? s->pos : 0;
}

void GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    Window* w = window(hwnd);
    ScrollBarState* s = w ? bar_of(*w, bar) : nullptr;
    if (minPos) *minPos = s ? s->min : 0;
    if (maxPos) *maxPos = s ? s->max : 0;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    Window* w = window(hwnd);
    if (!w) return;
    if (bar == SB_HORZ || bar == SB_BOTH) set_shown(*w, SB_HORZ, show);
    // Hiding or showing the first bar may have sent WM_SIZE, so the window is looked up afresh for
    // the second.
    if ((w = window(hwnd)) && (bar == SB_VERT || bar == SB_BOTH)) set_shown(*w, SB_VERT, show);
}

void ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT, LPCRECT) {
    Window* w = window(hwnd);
    if (!w || (dx == 0 && dy == 0)) return;
    Window* top = top_level_of(w);
    if (!top || !top->buffer) return;
    int cw = w->client.width(), ch = w->client.height();
    Point o = window_origin_in_top(*w);
    // o is now the client area's origin in the top-level window's buffer, where all the drawing
    // lives.
    o = Point{o.x + w->client.left, o.y + w->client.top};
    PixelBuffer& buf = *top->buffer;
    // Move the pixels that stay visible: rows in the order that never overwrites a source row.
    int width = cw - std::abs(dx), height = ch - std::abs(dy);
    if (width > 0 && height > 0 && really_visible(*w)) {
        // For dx = 10 columns are read from 0 and written at 10; for dx = -10 they are read from
        // 10 and written at 0.
        int sx = std::max(0, -dx), dxp = std::max(0, dx);
        int sy = std::max(0, -dy), dyp = std::max(0, dy);
        auto copy_row = [&](int r) {
            int from_y = o.y + sy + r, to_y = o.y + dyp + r;
            if (from_y < 0 || to_y < 0 || from_y >= buf.height || to_y >= buf.height) return;
            uint32_t* src = buf.row(from_y) + o.x + sx;
            uint32_t* dst = buf.row(to_y) + o.x + dxp;
            // In a purely horizontal scroll source and target share a row and overlap, which
            // memmove allows and memcpy does not.
            std::memmove(dst, src, static_cast<size_t>(width) * sizeof(uint32_t));
        };
        if (dy > 0)
            for (int r = height - 1; r >= 0; --r) copy_row(r);
        else
            for (int r = 0; r < height; ++r) copy_row(r);
        // Marks the whole client area, so that the next flush_surfaces presents the moved pixels.
        buf.mark_dirty(Rect{o.x, o.y, o.x + cw, o.y + ch});
    }
    // What was waiting to be painted moves with the pixels; the uncovered strip joins it.
    Rect bounds{0, 0, cw, ch};
    if (!w->update.empty()) w->update = intersect(offset(w->update, dx, dy), bounds);
    // With a client width of 100, dx = -10 uncovers columns 90 to 99. A shift larger than the
    // client gives an oversized strip, which invalidate cuts to the client bounds.
    Rect strip_x = dx > 0 ? Rect{0, 0, dx, ch} : dx < 0 ? Rect{cw + dx, 0, cw, ch} : Rect{};
    Rect strip_y = dy > 0 ? Rect{0, 0, cw, dy} : dy < 0 ? Rect{0, ch + dy, cw, ch} : Rect{};
    // Child windows are neither moved nor invalidated. As the update area is a single rectangle, a
    // diagonal scroll makes it the whole client area.
    if (!strip_x.empty()) invalidate(*w, &strip_x, true, false);
    if (!strip_y.empty()) invalidate(*w, &strip_y, true, false);
}
