// Drawing a window's standard scroll bars in its non-client area as Windows 3.1 shows them: a
// black outline, an arrow box at each end, the shaft in the scroll bar colour and a gray raised
// square thumb placed by the position within the range. A bar shares its end lines with the
// black line next to it (menu bar, caption, frame, the other bar), so they read as one line.
#include <algorithm>
#include <cstdint>

#include "user/scroll_bars/scroll_bar_parts.h"

namespace win16::user {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// A page area held down shows the shaft inverted.
constexpr COLORREF kShaftInverted =
    RGB(255 - GetRValue(colours::scrollbar), 255 - GetGValue(colours::scrollbar), 255 - GetBValue(colours::scrollbar));

Rect inset(Rect r, int by) { return Rect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void outline(HDC dc, Rect r) {
    fill_rect(dc, Rect{r.left, r.top, r.right, r.top + 1}, kBlack);
    fill_rect(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, kBlack);
    fill_rect(dc, Rect{r.left, r.top, r.left + 1, r.bottom}, kBlack);
    fill_rect(dc, Rect{r.right - 1, r.top, r.right, r.bottom}, kBlack);
}

// A gray box with a black outline, lit from the top left; pressed, its shadow falls inside the
// top left edge instead.
void box(HDC dc, Rect r, bool pressed) {
    fill_rect(dc, r, colours::button_face);
    outline(dc, r);
    Rect in = inset(r, 1);
    if (in.empty()) return;
    if (pressed) {
        fill_rect(dc, Rect{in.left, in.top, in.right, in.top + 1}, colours::button_shadow);
        fill_rect(dc, Rect{in.left, in.top, in.left + 1, in.bottom}, colours::button_shadow);
        return;
    }
    fill_rect(dc, Rect{in.left, in.top, in.right - 1, in.top + 1}, colours::button_highlight);
    fill_rect(dc, Rect{in.left, in.top, in.left + 1, in.bottom - 1}, colours::button_highlight);
    fill_rect(dc, Rect{in.left, in.bottom - 1, in.right, in.bottom}, colours::button_shadow);
    fill_rect(dc, Rect{in.right - 1, in.top, in.right, in.bottom}, colours::button_shadow);
}

enum class Direction { up, down, left, right };

// A solid black triangle, 7 pixels across its base and 4 deep, centred in r; a pressed box moves
// its glyph one pixel right and down.
void arrow(HDC dc, Rect r, Direction d, bool pressed) {
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        switch (d) {
        case Direction::up: fill_rect(dc, Rect{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, kBlack); break;
        case Direction::down: fill_rect(dc, Rect{cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i}, kBlack); break;
        case Direction::left: fill_rect(dc, Rect{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, kBlack); break;
        case Direction::right: fill_rect(dc, Rect{cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}, kBlack); break;
        }
    }
}

const ScrollBarState& state_of(const Window& w, int bar) { return bar == SB_VERT ? w.vscroll : w.hscroll; }

}  // namespace

ScrollBarLayout scroll_bar_layout(const Window& w, int which) {
    ScrollBarLayout l;
    const ScrollBarState& s = state_of(w, which);
    l.vertical = which == SB_VERT;
    l.shown = s.shown;
    if (!l.shown) return l;
    const Rect& c = w.client;
    int width = w.rect.width(), height = w.rect.height();
    if (l.vertical) {
        int thickness = GetSystemMetrics(SM_CXVSCROLL);
        l.bar = Rect{c.right, c.top > 0 ? c.top - 1 : c.top, c.right + thickness, std::min(c.bottom + 1, height)};
        l.length = l.bar.height();
        l.arrow = GetSystemMetrics(SM_CYVSCROLL);
        l.thumb = GetSystemMetrics(SM_CYVTHUMB);
    } else {
        int thickness = GetSystemMetrics(SM_CYHSCROLL);
        l.bar = Rect{c.left > 0 ? c.left - 1 : c.left, c.bottom, std::min(c.right + 1, width), c.bottom + thickness};
        l.length = l.bar.width();
        l.arrow = GetSystemMetrics(SM_CXHSCROLL);
        l.thumb = GetSystemMetrics(SM_CXHTHUMB);
    }
    // A bar too short for two whole arrows shares its length between them, without a thumb.
    if (l.length < 2 * l.arrow) {
        l.arrow = l.length / 2;
        l.thumb = 0;
    }
    // The thumb's outline may lie on the arrows' inner lines.
    l.thumb_min = l.arrow - 1;
    l.thumb_max = l.length - l.arrow + 1 - l.thumb;
    if (l.thumb == 0 || s.max <= s.min || l.thumb_max < l.thumb_min) {
        l.thumb = 0;
        return l;
    }
    int pos = std::clamp<int>(s.pos, s.min, s.max);
    l.thumb_at = l.thumb_min + static_cast<int>(static_cast<int64_t>(pos - s.min) * (l.thumb_max - l.thumb_min) /
                                                (s.max - s.min));
    return l;
}

ScrollPart scroll_part_at(const ScrollBarLayout& l, int along, int thumb_at) {
    if (!l.shown || along < 0 || along >= l.length) return ScrollPart::none;
    if (along < l.arrow) return ScrollPart::line_up;
    if (along >= l.length - l.arrow) return ScrollPart::line_down;
    if (l.thumb == 0) return ScrollPart::none;
    if (along < thumb_at) return ScrollPart::page_up;
    if (along >= thumb_at + l.thumb) return ScrollPart::page_down;
    return ScrollPart::thumb;
}

int scroll_pos_for_thumb(const ScrollBarState& s, const ScrollBarLayout& l, int thumb_at) {
    int travel = l.thumb_max - l.thumb_min;
    if (s.max <= s.min || travel <= 0) return s.min;
    int64_t offset = std::clamp(thumb_at, l.thumb_min, l.thumb_max) - l.thumb_min;
    // The nearest position, so that a thumb put back where a position drew it gives that position.
    return s.min + static_cast<int>((offset * (s.max - s.min) + travel / 2) / travel);
}

void draw_scroll_bar(Window& w, HDC dc, int which, const ScrollBarLook& look) {
    ScrollBarLayout l = scroll_bar_layout(w, which);
    if (!l.shown || l.bar.empty()) return;
    auto span = [&](int from, int to) {
        return l.vertical ? Rect{l.bar.left, l.bar.top + from, l.bar.right, l.bar.top + to}
                          : Rect{l.bar.left + from, l.bar.top, l.bar.left + to, l.bar.bottom};
    };
    auto inside = [&](int from, int to) {  // across the bar, within the outline
        Rect r = span(from, to);
        return l.vertical ? Rect{r.left + 1, r.top, r.right - 1, r.bottom} : Rect{r.left, r.top + 1, r.right, r.bottom - 1};
    };
    fill_rect(dc, l.bar, colours::scrollbar);
    outline(dc, l.bar);

    int thumb_at = look.thumb_at >= 0 ? std::clamp(look.thumb_at, l.thumb_min, l.thumb_max) : l.thumb_at;
    if (l.thumb && look.pressed == ScrollPart::page_up) fill_rect(dc, inside(l.arrow, thumb_at), kShaftInverted);
    if (l.thumb && look.pressed == ScrollPart::page_down)
        fill_rect(dc, inside(thumb_at + l.thumb, l.length - l.arrow), kShaftInverted);

    bool up_pressed = look.pressed == ScrollPart::line_up, down_pressed = look.pressed == ScrollPart::line_down;
    Rect first = span(0, l.arrow), last = span(l.length - l.arrow, l.length);
    box(dc, first, up_pressed);
    box(dc, last, down_pressed);
    arrow(dc, first, l.vertical ? Direction::up : Direction::left, up_pressed);
    arrow(dc, last, l.vertical ? Direction::down : Direction::right, down_pressed);
    if (l.thumb) box(dc, span(thumb_at, thumb_at + l.thumb), false);
}

void redraw_scroll_bar(HWND hwnd, int which, const ScrollBarLook& look) {
    Window* w = window(hwnd);
    if (!w || !really_visible(*w)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    draw_scroll_bar(*w, dc, which, look);
    ReleaseDC(hwnd, dc);
}

void draw_scroll_bars(Window& w, HDC dc) {
    draw_scroll_bar(w, dc, SB_VERT, ScrollBarLook{});
    draw_scroll_bar(w, dc, SB_HORZ, ScrollBarLook{});
    // The square where both bars meet: gray inside the bars' end lines and the frame.
    if (w.vscroll.shown && w.hscroll.shown) {
        const Rect& c = w.client;
        int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
        Rect corner{c.right, c.bottom, c.right + cx, c.bottom + cy};
        outline(dc, corner);
        fill_rect(dc, inset(corner, 1), colours::button_face);
    }
}

}  // namespace win16::user
