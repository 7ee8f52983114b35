// Drawing a window's standard scroll bars in its non-client area: arrows at both ends, the gray
// track and the thumb, as Windows 3.1 shows them.
#include <algorithm>

#include "user/window_internal.h"

namespace win16::user {
namespace {

// Paints the shown standard scroll bars of a window into a window DC the caller provides and
// releases. draw_scroll_bars places each bar against the right or bottom edge of w.client, so
// compute_client_rect must have made room for it. draw_bar then lays down the track, the two arrow
// boxes and, if there is room and a range, the thumb. Nothing is stored: the picture follows from
// w.client and each bar's min, max and pos.
void fill(HDC dc, Rect r, COLORREF colour) {
    if (r.empty()) return;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rc;
    SetRect(&rc, r.left, r.top, r.right, r.bottom);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// Face first, then the black outline, then the relief one pixel further in; each step paints over
// the one before.
void raised_box(HDC dc, Rect r) {
    fill(dc, r, colours::button_face);
    fill(dc, Rect{r.left, r.top, r.right, r.top + 1}, RGB(0, 0, 0));
    fill(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, RGB(0, 0, 0));
    fill(dc, Rect{r.left, r.top, r.left + 1, r.bottom}, RGB(0, 0, 0));
    fill(dc, Rect{r.right - 1, r.top, r.right, r.bottom}, RGB(0, 0, 0));
    fill(dc, Rect{r.left + 1, r.top + 1, r.right - 2, r.top + 2}, colours::button_highlight);
    fill(dc, Rect{r.left + 1, r.top + 1, r.left + 2, r.bottom - 2}, colours::button_highlight);
    fill(dc, Rect{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, colours::button_shadow);
    fill(dc, Rect{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, colours::button_shadow);
}

// A solid black arrow pointing in direction d (0 up, 1 down, 2 left, 3 right) centred in r.
void arrow(HDC dc, Rect r, int d) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Each step is one pixel wider on both sides, giving 1, 3, 5 and 7 pixels. It starts at the
    // tip and moves towards the base, so down and right count backwards from the centre.
    for (int i = 0; i < 4; ++i) {
        int half = i;
        switch (d) {
        case 0: fill(dc, Rect{cx - half, cy - 2 + i, cx + half + 1, cy - 1 + i}, RGB(0, 0, 0)); break;
        case 1: fill(dc, Rect{cx - half, cy + 1 - i, cx + half + 1, cy + 2 - i}, RGB(0, 0, 0)); break;
        case 2: fill(dc, Rect{cx - 2 + i, cy - half, cx - 1 + i, cy + half + 1}, RGB(0, 0, 0)); break;
        default: fill(dc, Rect{cx + 1 - i, cy - half, cx + 2 - i, cy + half + 1}, RGB(0, 0, 0)); break;
        }
    }
}

void draw_bar(HDC dc, Rect r, const ScrollBarState& bar, bool vertical) {
    int len = vertical ? r.height() : r.width();
    // An arrow box is as long as the bar is thick, but at most half the bar, so the two never
    // overlap on a short one.
    int button = vertical ? std::min(r.width(), len / 2) : std::min(r.height(), len / 2);
    fill(dc, r, colours::scrollbar);
    Rect first = vertical ? Rect{r.left, r.top, r.right, r.top + button} : Rect{r.left, r.top, r.left + button, r.bottom};
    Rect last = vertical ? Rect{r.left, r.bottom - button, r.right, r.bottom} : Rect{r.right - button, r.top, r.right, r.bottom};
    raised_box(dc, first);
    raised_box(dc, last);
    arrow(dc, first, vertical ? 0 : 2);
    arrow(dc, last, vertical ? 1 : 3);
    int track = len - 2 * button;
    // A non-empty range also keeps the division below from being by zero.
    if (track > button && bar.max > bar.min) {
        int range = bar.max - bar.min;
        // The thumb is as long as an arrow box and travels track - button pixels. With len 100 and
        // button 16 the track is 68 and the travel 52: position 50 of 0 to 100 gives 16 + 26 = 42,
        // and position 100 gives 68, where the thumb just touches the last box.
        int at = button + (track - button) * (bar.pos - bar.min) / range;
        Rect thumb = vertical ? Rect{r.left, r.top + at, r.right, r.top + at + button}
                              : Rect{r.left + at, r.top, r.left + at + button, r.bottom};
        raised_box(dc, thumb);
    }
}

}  // namespace

void draw_scroll_bars(Window& w, HDC dc) {
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    if (w.vscroll.shown)
        draw_bar(dc, Rect{w.client.right, w.client.top, w.client.right + cx, w.client.bottom}, w.vscroll, true);
    if (w.hscroll.shown)
        draw_bar(dc, Rect{w.client.left, w.client.bottom, w.client.right, w.client.bottom + cy}, w.hscroll, false);
    // The square where both bars meet belongs to neither of them and must be filled separately.
    if (w.vscroll.shown && w.hscroll.shown)
        fill(dc, Rect{w.client.right, w.client.bottom, w.client.right + cx, w.client.bottom + cy}, colours::button_face);
}

}  // namespace win16::user
