/*
 * Decides which monitor a rectangle or window belongs to and shifts rectangles to fit an area. The
 * monitor list is read afresh from the driver on each call, with the whole screen standing in when
 * it is empty. home_monitor finds the window that matters and hands its rectangle to monitor_of.
 */
#include "user/monitors.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

long long area_of(Rect r) { return r.empty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

// How far a point lies outside a rectangle, squared; 0 inside.
long long distance2(Rect r, Point p) {
    // Right and bottom edges are exclusive, so with right at 640 the point x = 640 is already 1
    // outside.
    const long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    const long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

Window* main_window() {
    Window* fallback = nullptr;
    for (HWND h : window(state().desktop)->children) {
        Window* w = window(h);
        if (!w || w->owner || (w->style & (WS_POPUP | WS_CHILD)) || w->foreign) continue;
        // The first visible candidate wins; a hidden one serves only if none is visible.
        if (w->visible()) return w;
        if (!fallback) fallback = w;
    }
    return fallback;
}

}  // namespace

Rect primary_monitor() {
    const std::vector<Rect> monitors = sys().driver->monitors();
    if (monitors.empty()) return Rect{0, 0, sys().driver->screen_width(), sys().driver->screen_height()};
    return monitors.front();
}

Rect monitor_of(Rect rect) {
    const std::vector<Rect> monitors = sys().driver->monitors();
    if (monitors.empty()) return primary_monitor();
    const Rect* best = &monitors.front();
    long long best_area = 0;
    for (const Rect& m : monitors)
        if (long long a = area_of(intersect(m, rect)); a > best_area) best = &m, best_area = a;
    // No overlap anywhere, so the monitor nearest the rectangle's centre is taken.
    if (best_area == 0) {
        const Point centre{rect.left + rect.width() / 2, rect.top + rect.height() / 2};
        long long nearest = LLONG_MAX;
        for (const Rect& m : monitors)
            if (long long d = distance2(m, centre); d < nearest) best = &m, nearest = d;
    }
    return *best;
}

Rect home_monitor(HWND hwnd) {
    Window* w = window(hwnd);
    Window* top = w ? top_level_of(w) : nullptr;
    if (!top || top->handle == state().desktop) top = main_window();
    if (!top) return primary_monitor();
    if (top->minimized && !top->restore_rect.empty()) return monitor_of(top->restore_rect);
    return monitor_of(top->rect);
}

Rect work_area_of(Rect monitor) {
    const Rect area = intersect(monitor, sys().driver->work_area());
    return area.empty() ? monitor : area;
}

Rect keep_inside(Rect rect, Rect area) {
    // In an area 0 to 640, a span of 600 to 700 moves by -60 to 540 to 640. One too wide, 10 to
    // 710, moves by -10, so its left edge stays visible.
    const int dx = std::max(area.left - rect.left, std::min(0, area.right - rect.right));
    const int dy = std::max(area.top - rect.top, std::min(0, area.bottom - rect.bottom));
    return offset(rect, dx, dy);
}

}  // namespace win16::user
