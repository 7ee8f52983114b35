// The non-client area: frame, caption, system-menu box, sizing buttons and the menu bar's place,
// drawn the way Windows 3.1 draws them, and the hit test over them.
#include <algorithm>

#include "user/window_internal.h"

namespace win16::user {
namespace {

// Works out where the parts of a window's frame lie, tells which part a screen point hits, and
// paints them. The parts are derived on demand from the style bits, the menu and w.rect, relative
// to the window's top left corner; only the client rectangle is stored, in w.client. So
// compute_client_rect must run after a change of size, style, menu or scroll bar, before hit_test
// or the scroll bar drawing reads w.client. Painting and hit testing share the same rectangle
// functions for caption, boxes and menu bar, which keeps them in step.
bool has_caption(const Window& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }
bool has_thick_frame(const Window& w) { return (w.style & WS_THICKFRAME) != 0; }
// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain captioned window does not count
// here; it needs the extended style to get a dialog frame.
bool has_dialog_frame(const Window& w) {
    return (w.ex_style & WS_EX_DLGMODALFRAME) ||
           ((w.style & WS_DLGFRAME) && !(w.style & WS_BORDER));
}

// The first match wins: a sizing frame hides a dialog frame, and that hides a thin border. The one
// width serves all four sides.
int border_width(const Window& w) {
    if (has_thick_frame(w)) return GetSystemMetrics(SM_CXFRAME);
    if (has_dialog_frame(w)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (w.style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// The extra pixel is the black line that parts a box from its neighbour: the right column of the
// system-menu box, the left column of the other two.
int caption_button_width() { return GetSystemMetrics(SM_CXSIZE) + 1; }

// The band of width b inside the window's edge, leaving what it surrounds alone.
void fill_band(HDC dc, Rect r, int b, COLORREF colour) {
    fill_rect(dc, Rect{r.left, r.top, r.right, r.top + b}, colour);
    fill_rect(dc, Rect{r.left, r.bottom - b, r.right, r.bottom}, colour);
    // The side strips run between the top and bottom ones, so the corners are not filled twice.
    fill_rect(dc, Rect{r.left, r.top + b, r.left + b, r.bottom - b}, colour);
    fill_rect(dc, Rect{r.right - b, r.top + b, r.right, r.bottom - b}, colour);
}

void frame_line(HDC dc, Rect r, COLORREF colour) {
    fill_rect(dc, Rect{r.left, r.top, r.right, r.top + 1}, colour);
    fill_rect(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    fill_rect(dc, Rect{r.left, r.top, r.left + 1, r.bottom}, colour);
    fill_rect(dc, Rect{r.right - 1, r.top, r.right, r.bottom}, colour);
}

// A raised gray button of the caption (minimise, maximise) with its arrow(s).
void draw_caption_button(HDC dc, Rect r, int arrows_up, int arrows_down) {
    fill_rect(dc, r, colours::button_face);
    // The highlight stops one pixel short at its far ends, leaving the top right and bottom left
    // corners to the shadow.
    fill_rect(dc, Rect{r.left, r.top, r.right - 1, r.top + 1}, colours::button_highlight);
    fill_rect(dc, Rect{r.left, r.top, r.left + 1, r.bottom - 1}, colours::button_highlight);
    fill_rect(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, colours::button_shadow);
    fill_rect(dc, Rect{r.right - 1, r.top, r.right, r.bottom}, colours::button_shadow);
    int cx = (r.left + r.right) / 2;
    int total = arrows_up + arrows_down;
    // An arrow is 4 rows high and the next starts 5 rows on, so a pair takes 9 rows and starts 4
    // above the middle; a single one starts 2 above.
    int cy = (r.top + r.bottom) / 2 - (total == 2 ? 4 : 2);
    auto arrow = [&](int top, bool up) {
        for (int i = 0; i < 4; ++i) {
            // Rows are 1, 3, 5 and 7 pixels wide for an up arrow, and the reverse for a down
            // arrow.
            int half = up ? i : 3 - i;
            fill_rect(dc, Rect{cx - half, top + i, cx + half + 1, top + i + 1}, RGB(0, 0, 0));
        }
    };
    int y = cy;
    for (int i = 0; i < arrows_up; ++i, y += 5) arrow(y, true);
    for (int i = 0; i < arrows_down; ++i, y += 5) arrow(y, false);
}

}  // namespace

// Leaves out the last row of SM_CYCAPTION, where paint_frame draws the black line under the
// caption. With a border of 4 and a metric of 20 the caption covers rows 4 to 22 and the line is
// row 23; what follows starts at row 24.
Rect caption_rect(const Window& w) {
    if (!has_caption(w)) return Rect{};
    int b = border_width(w);
    return Rect{b, b, w.rect.width() - b, b + GetSystemMetrics(SM_CYCAPTION) - 1};
}

// A child window gets no menu bar, even when w.menu is set. The height includes the black line
// under the bar, which menu_bar_rect leaves out.
int menu_bar_height_for(const Window& w) {
    if (w.is_child() || !w.menu) return 0;
    return GetSystemMetrics(SM_CYMENU);
}

Rect menu_bar_rect(const Window& w) {
    int h = menu_bar_height_for(w);
    if (!h) return Rect{};
    int b = border_width(w);
    int top = b + (has_caption(w) ? GetSystemMetrics(SM_CYCAPTION) : 0);
    return Rect{b, top, w.rect.width() - b, top + h - 1};
}

// Takes the border, caption, menu bar and shown scroll bars off the window's size, so those must
// be up to date first. The result is relative to the window, not to the screen or the parent.
void compute_client_rect(Window& w) {
    int b = border_width(w);
    Rect c{b, b, w.rect.width() - b, w.rect.height() - b};
    if (has_caption(w)) c.top += GetSystemMetrics(SM_CYCAPTION);
    c.top += menu_bar_height_for(w);
    // A scroll bar lies over the frame's inner line, so it takes one pixel less than its width.
    int overlap = b > 0 ? 1 : 0;
    // With a width of 200, a border of 4 and a bar width of 17, the client ends at 196 - 16 = 180.
    // The bar then covers columns 180 to 196, and 196 is the frame's inner line.
    if (w.vscroll.shown) c.right -= GetSystemMetrics(SM_CXVSCROLL) - overlap;
    if (w.hscroll.shown) c.bottom -= GetSystemMetrics(SM_CYHSCROLL) - overlap;
    // A window smaller than its own frame gets an empty client area, never one of negative size.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    w.client = c;
}

static Rect sysmenu_box(const Window& w) {
    Rect cap = caption_rect(w);
    if (cap.empty() || !(w.style & WS_SYSMENU)) return Rect{};
    return Rect{cap.left, cap.top, cap.left + caption_button_width(), cap.bottom};
}

static Rect max_box(const Window& w) {
    Rect cap = caption_rect(w);
    if (cap.empty() || !(w.style & WS_MAXIMIZEBOX) || w.is_child()) return Rect{};
    return Rect{cap.right - caption_button_width(), cap.top, cap.right, cap.bottom};
}

// The minimise box sits left of the maximise box, or takes its place at the caption's right end
// when the style has none.
static Rect min_box(const Window& w) {
    Rect cap = caption_rect(w);
    if (cap.empty() || !(w.style & WS_MINIMIZEBOX) || w.is_child()) return Rect{};
    int right = (w.style & WS_MAXIMIZEBOX) ? cap.right - caption_button_width() : cap.right;
    return Rect{right - caption_button_width(), cap.top, right, cap.bottom};
}

// The order of the tests matters: the boxes lie within the caption rectangle, so they must be
// asked before it, and the sizing edges are reached only by points no inner part has claimed.
int hit_test(Window& w, Point screen) {
    Point o = window_origin_on_screen(w);
    Point p{screen.x - o.x, screen.y - o.y};
    Rect whole{0, 0, w.rect.width(), w.rect.height()};
    if (!whole.contains(p)) return HTNOWHERE;
    if (w.client.contains(p)) return HTCLIENT;
    if (sysmenu_box(w).contains(p)) return HTSYSMENU;
    if (min_box(w).contains(p)) return HTMINBUTTON;
    if (max_box(w).contains(p)) return HTMAXBUTTON;
    if (caption_rect(w).contains(p)) return HTCAPTION;
    if (menu_bar_rect(w).contains(p)) return HTMENU;
    if (w.vscroll.shown && p.x >= w.client.right && p.y >= w.client.top && p.y < w.client.bottom)
        return HTVSCROLL;
    if (w.hscroll.shown && p.y >= w.client.bottom && p.x >= w.client.left && p.x < w.client.right)
        return HTHSCROLL;
    // A maximised window offers no sizing edges; its frame answers HTBORDER.
    if (has_thick_frame(w) && !w.maximized) {
        // A corner reaches SM_CYCAPTION pixels along both of its edges, up to the marks
        // paint_frame draws. With a border of 4 and a metric of 20, the point (10, 2) is HTTOPLEFT
        // while (50, 2) is HTTOP.
        int b = border_width(w), corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = p.x < b, right = p.x >= whole.right - b;
        bool top = p.y < b, bottom = p.y >= whole.bottom - b;
        bool near_left = p.x < corner, near_right = p.x >= whole.right - corner;
        bool near_top = p.y < corner, near_bottom = p.y >= whole.bottom - corner;
        if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
        if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
        if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
        if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // Left over are thin and dialog frames and the black lines under the caption and the menu bar.
    return HTBORDER;
}

void draw_scroll_bars(Window& w, HDC dc);

void paint_frame(Window& w) {
    // Cleared before the early returns too, so that search_paint does not keep choosing this
    // window for its frame alone.
    w.frame_pending = false;
    if (!really_visible(w) && w.visible()) return;
    HDC dc = GetWindowDC(w.handle);
    if (!dc) return;
    int width = w.rect.width(), height = w.rect.height();
    bool active = state().active == w.handle || (w.is_child() && false);
    int b = border_width(w);

    if (has_thick_frame(w)) {
        // The coloured band goes first, since both black lines are drawn over its outer and inner
        // edge.
        fill_band(dc, Rect{0, 0, width, height}, b, active ? colours::active_border : colours::inactive_border);
        frame_line(dc, Rect{0, 0, width, height}, colours::window_frame);
        frame_line(dc, Rect{b - 1, b - 1, width - b + 1, height - b + 1}, colours::window_frame);
        // The sizing corners' marks.
        int c = GetSystemMetrics(SM_CYCAPTION);
        // Each mark is the first pixel beyond the corner zone of hit_test, at c from one end and
        // width - c - 1 from the other.
        for (int x : {c, width - c - 1}) {
            fill_rect(dc, Rect{x, 0, x + 1, b}, colours::window_frame);
            fill_rect(dc, Rect{x, height - b, x + 1, height}, colours::window_frame);
        }
        for (int y : {c, height - c - 1}) {
            fill_rect(dc, Rect{0, y, b, y + 1}, colours::window_frame);
            fill_rect(dc, Rect{width - b, y, width, y + 1}, colours::window_frame);
        }
    } else if (has_dialog_frame(w)) {
        fill_band(dc, Rect{0, 0, width, height}, b, active ? colours::active_caption : colours::inactive_caption);
        frame_line(dc, Rect{0, 0, width, height}, colours::window_frame);
        frame_line(dc, Rect{b - 1, b - 1, width - b + 1, height - b + 1}, colours::window_frame);
    } else if (b > 0) {
        frame_line(dc, Rect{0, 0, width, height}, colours::window_frame);
    }

    Rect cap = caption_rect(w);
    if (!cap.empty()) {
        fill_rect(dc, cap, active ? colours::active_caption : colours::inactive_caption);
        fill_rect(dc, Rect{cap.left, cap.bottom, cap.right, cap.bottom + 1}, colours::window_frame);
        Rect sys = sysmenu_box(w);
        if (!sys.empty()) {
            fill_rect(dc, sys, colours::button_face);
            fill_rect(dc, Rect{sys.right - 1, sys.top, sys.right, sys.bottom}, colours::window_frame);
            // The bar of the system-menu box, with its shadow.
            int bar_top = (sys.top + sys.bottom) / 2 - 2;
            // The order makes the relief: the black bar covers most of the shadow, which shows
            // only below and to the right, and the highlight lies on the black. For a box from row
            // 4 to 23, bar_top is 11: black fills rows 11 to 13, the shadow 12 to 14 and the
            // highlight row 12.
            fill_rect(dc, Rect{sys.left + 3, bar_top + 1, sys.right - 2, bar_top + 4}, colours::button_shadow);
            fill_rect(dc, Rect{sys.left + 2, bar_top, sys.right - 4, bar_top + 3}, RGB(0, 0, 0));
            fill_rect(dc, Rect{sys.left + 3, bar_top + 1, sys.right - 5, bar_top + 2}, colours::button_highlight);
        }
        Rect mx = max_box(w), mn = min_box(w);
        if (!mx.empty()) {
            fill_rect(dc, Rect{mx.left, mx.top, mx.left + 1, mx.bottom}, colours::window_frame);
            // The second, downward arrow marks the button of a maximised window.
            draw_caption_button(dc, Rect{mx.left + 1, mx.top, mx.right, mx.bottom}, 1, w.maximized ? 1 : 0);
        }
        if (!mn.empty()) {
            fill_rect(dc, Rect{mn.left, mn.top, mn.left + 1, mn.bottom}, colours::window_frame);
            draw_caption_button(dc, Rect{mn.left + 1, mn.top, mn.right, mn.bottom}, 0, 1);
        }
        int text_left = sys.empty() ? cap.left : sys.right;
        // The title is centred in the space between the boxes, not in the whole caption. The
        // minimise box is the leftmost on the right side, so it sets the limit when present.
        int text_right = !mn.empty() ? mn.left : !mx.empty() ? mx.left : cap.right;
        RECT rc;
        SetRect(&rc, text_left + 2, cap.top, text_right - 2, cap.bottom);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, active ? colours::caption_text : colours::inactive_caption_text);
        DrawText(dc, w.text.c_str(), static_cast<int>(w.text.size()), &rc,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    Rect bar = menu_bar_rect(w);
    if (!bar.empty()) {
        fill_rect(dc, Rect{bar.left, bar.bottom, bar.right, bar.bottom + 1}, colours::window_frame);
        draw_menu_bar(w, dc);
    }
    // The bars come after the frame because they overlap its inner line.
    draw_scroll_bars(w, dc);
    ReleaseDC(w.handle, dc);
}

}  // namespace win16::user
