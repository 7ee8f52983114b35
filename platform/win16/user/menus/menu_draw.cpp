// Laying out and drawing menus the Windows 3.1 way: a white bar under the caption, and popups
// with a black border, check marks, right-aligned accelerator names and separators.
#include <algorithm>

#include "user/menus/menu_layout.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

constexpr int kBarPadding = 7;     // each side of a bar item's text
constexpr int kCheckMargin = 16;   // left of a popup item's text
constexpr int kRightMargin = 16;   // right of the accelerator column
constexpr int kColumnGap = 14;     // between text and accelerator
constexpr int kSeparatorHeight = 9;

// DT_CALCRECT makes DrawText fit the rectangle to the text without drawing, so the rectangle's
// width is the answer.
int text_width(HDC dc, const std::string& text) {
    RECT rc;
    SetRect(&rc, 0, 0, 0, 0);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_SINGLELINE | DT_CALCRECT);
    return rc.right - rc.left;
}

// Splits at the first tab: "&Close\tAlt+F4" gives "&Close" and "Alt+F4". Without a tab the second
// part is empty, which callers read as no accelerator.
std::pair<std::string, std::string> split_tab(const std::string& text) {
    auto tab = text.find('\t');
    if (tab == std::string::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// A scratch DC with the system font, for measuring.
struct MeasureDC {
    HDC dc = CreateCompatibleDC(HDC());
    // Deleting in the destructor frees the DC however the measuring function returns.
    ~MeasureDC() { DeleteDC(dc); }
};

// The pattern is 7 by 6 pixels, drawn one pixel at a time with x, y as its top left corner, so it
// takes any text colour.
void draw_check(HDC dc, int x, int y, COLORREF colour) {
    static constexpr const char* kTick[] = {"      #", "     ##", "#   ## ", "## ##  ", " ###   ", "  #    "};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; kTick[row][col]; ++col)
            if (kTick[row][col] == '#') fill_rect(dc, Rect{x + col, y + row, x + col + 1, y + row + 1}, colour);
}

// Four columns of 7, 5, 3 and 1 pixels, centred on cy, form a triangle that points right.
void draw_submenu_arrow(HDC dc, int right, int cy, COLORREF colour) {
    for (int i = 0; i < 4; ++i)
        fill_rect(dc, Rect{right - 8 + i, cy - 3 + i, right - 7 + i, cy + 4 - i}, colour);
}

void draw_item_text(HDC dc, const std::string& text, Rect r, UINT format, COLORREF colour) {
    SetTextColor(dc, colour);
    RECT rc;
    SetRect(&rc, r.left, r.top, r.right, r.bottom);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, format | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

// Stores the item rectangles, relative to the window's corner. Drawing and hit testing both call
// this first, so they agree even after the items or the window's size have changed.
void layout_menu_bar(Window& w) {
    Menu* m = menu(w.menu);
    if (!m) return;
    Rect bar = menu_bar_rect(w);
    MeasureDC measure;
    int x = bar.left;
    // The item count stands for no help item found, since no index can reach it.
    size_t help_from = m->items.size();
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& item = m->items[i];
        if ((item.flags & MF_HELP) && help_from == m->items.size()) help_from = i;
        int width = text_width(measure.dc, item.text) + 2 * kBarPadding;
        item.rect = Rect{x, bar.top, x + width, bar.bottom};
        x += width;
    }
    // The item with the help flag, and the ones after it, stand at the bar's right end.
    if (help_from < m->items.size()) {
        // The free space to the right of the last item: with the bar ending at 400 and the item at
        // 250, the group moves by 150. If the items already fill or overrun the bar, nothing
        // moves.
        int shift = bar.right - m->items.back().rect.right;
        if (shift > 0)
            for (size_t i = help_from; i < m->items.size(); ++i)
                m->items[i].rect = offset(m->items[i].rect, shift, 0);
    }
}

void draw_menu_bar(Window& w, HDC dc) {
    Menu* m = menu(w.menu);
    Rect bar = menu_bar_rect(w);
    // The background is painted even when the menu handle finds nothing, so no old pixels stay in
    // the bar.
    fill_rect(dc, bar, colours::menu);
    if (!m) return;
    layout_menu_bar(w);
    SetBkMode(dc, TRANSPARENT);
    // The bar's highlight comes from the shared tracking state and shows only in the window being
    // tracked; popups use the menu's own hilite instead.
    bool tracking = menu_bar_tracking().window == w.handle;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        bool hilite = tracking && menu_bar_tracking().hilite == static_cast<int>(i);
        // Items that run past the bar's end are cut off, so they do not paint over the rest of the
        // frame.
        Rect r = intersect(item.rect, bar);
        if (hilite) fill_rect(dc, r, colours::highlight);
        // Graying wins over the highlight: a grayed item under the highlight keeps its gray text.
        COLORREF colour = (item.flags & MF_GRAYED) ? colours::gray_text
                          : hilite                 ? colours::highlight_text
                                                   : colours::menu_text;
        draw_item_text(dc, item.text, r, DT_CENTER, colour);
    }
}

int menu_item_at_bar(Window& w, Point screen) {
    Menu* m = menu(w.menu);
    if (!m) return -1;
    layout_menu_bar(w);
    // Item rectangles are relative to the window, so the screen point is brought to the same
    // origin before the test.
    Point o = window_origin_on_screen(w);
    Point p{screen.x - o.x, screen.y - o.y};
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].rect.contains(p)) return static_cast<int>(i);
    return -1;
}

// Besides measuring, this stores the item rectangles that draw_popup uses, so it must run before
// drawing and again after the items change.
Point popup_size(HMENU h) {
    Menu* m = menu(h);
    if (!m) return Point{0, 0};
    MeasureDC measure;
    TEXTMETRIC tm{};
    GetTextMetrics(measure.dc, &tm);
    int item_height = tm.tmHeight + 2;
    // The height starts with the two border rows, which is why an item's top is height - 1. With
    // 18-pixel items the first spans 1 to 19 and the second starts at 19.
    int left = 0, right = 0, height = 2;
    for (MenuItem& item : m->items) {
        int h_item = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : item_height;
        item.rect = Rect{1, height - 1, 0, height - 1 + h_item};
        height += h_item;
        auto [text, accel] = split_tab(item.text);
        left = std::max(left, text_width(measure.dc, text));
        right = std::max(right, accel.empty() ? 0 : text_width(measure.dc, accel));
    }
    // With text 60 wide and accelerators 40 wide this is 2 + 16 + 60 + 54 + 16 = 148; without
    // accelerators the gap goes too, leaving 94.
    int width = 2 + kCheckMargin + left + (right ? kColumnGap + right : 0) + kRightMargin;
    // The right edges wait until the widest item is known; one column is left for the border.
    for (MenuItem& item : m->items) item.rect.right = width - 1;
    return Point{width, height};
}

// Expects the size that popup_size returned. Background and border are drawn even if the menu no
// longer exists.
void draw_popup(HMENU h, HDC dc, Point size) {
    Menu* m = menu(h);
    fill_rect(dc, Rect{0, 0, size.x, size.y}, colours::menu);
    fill_rect(dc, Rect{0, 0, size.x, 1}, colours::window_frame);
    fill_rect(dc, Rect{0, size.y - 1, size.x, size.y}, colours::window_frame);
    fill_rect(dc, Rect{0, 0, 1, size.y}, colours::window_frame);
    fill_rect(dc, Rect{size.x - 1, 0, size.x, size.y}, colours::window_frame);
    if (!m) return;
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& item = m->items[i];
        Rect r = item.rect;
        if (item.flags & MF_SEPARATOR) {
            // The line goes through the middle of the row: for a separator from 1 to 10 it lies at
            // 5, with four clear rows on either side.
            int y = (r.top + r.bottom) / 2;
            fill_rect(dc, Rect{r.left, y, r.right, y + 1}, colours::window_frame);
            continue;
        }
        bool hilite = m->hilite == static_cast<int>(i);
        if (hilite) fill_rect(dc, r, colours::highlight);
        COLORREF colour = (item.flags & MF_GRAYED) ? colours::gray_text
                          : hilite                 ? colours::highlight_text
                                                   : colours::menu_text;
        // The mark fits inside the 16 pixels of kCheckMargin: it starts 4 in and is 7 wide, so it
        // ends before the text.
        if (item.flags & MF_CHECKED) draw_check(dc, r.left + 4, (r.top + r.bottom) / 2 - 3, colour);
        auto [text, accel] = split_tab(item.text);
        draw_item_text(dc, text, Rect{r.left + kCheckMargin, r.top, r.right, r.bottom}, DT_LEFT, colour);
        if (!accel.empty())
            draw_item_text(dc, accel, Rect{r.left, r.top, r.right - kRightMargin, r.bottom}, DT_RIGHT, colour);
        // The arrow takes the columns from 10 to 6 pixels before the item's right edge, within
        // kRightMargin, so it does not touch the accelerator text.
        if (item.popup) draw_submenu_arrow(dc, r.right - 2, (r.top + r.bottom) / 2, colour);
    }
}

}  // namespace win16::user
