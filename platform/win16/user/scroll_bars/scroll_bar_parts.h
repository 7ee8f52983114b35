// The parts of a window's standard scroll bar (arrows, page areas, thumb) and where they lie:
// shared by the bar's drawing and its mouse tracking, so that both see the same pixels.
#pragma once

#include "user/window_internal.h"

namespace win16::user {

enum class ScrollPart { none, line_up, page_up, thumb, page_down, line_down };

struct ScrollBarLayout {
    bool shown = false;
    bool vertical = false;
    Rect bar;                          // window coordinates, the black outline included
    int length = 0;                    // along the bar
    int arrow = 0;                     // length of each arrow box
    int thumb = 0;                     // length of the thumb; 0 when the bar shows none
    int thumb_min = 0, thumb_max = 0;  // the offsets from the bar's start the thumb can take
    int thumb_at = 0;                  // the thumb's offset for the bar's position

    // Offset of a point (window coordinates) along the bar, and across it.
    int along(Point p) const { return vertical ? p.y - bar.top : p.x - bar.left; }
    int across(Point p) const { return vertical ? p.x - bar.left : p.y - bar.top; }
    int thickness() const { return vertical ? bar.width() : bar.height(); }
};

ScrollBarLayout scroll_bar_layout(const Window& w, int bar);  // SB_HORZ or SB_VERT

// The part under an offset along the bar, with the thumb at thumb_at.
ScrollPart scroll_part_at(const ScrollBarLayout& layout, int along, int thumb_at);

// The position a thumb dragged to thumb_at stands for, within the bar's range.
int scroll_pos_for_thumb(const ScrollBarState& state, const ScrollBarLayout& layout, int thumb_at);

// What the bar shows while the mouse works it: a part held down, the thumb where it is dragged.
struct ScrollBarLook {
    ScrollPart pressed = ScrollPart::none;
    int thumb_at = -1;  // -1: where the position puts it
};

void draw_scroll_bar(Window& w, HDC dc, int bar, const ScrollBarLook& look);
void redraw_scroll_bar(HWND hwnd, int bar, const ScrollBarLook& look);  // through a window DC

}  // namespace win16::user
