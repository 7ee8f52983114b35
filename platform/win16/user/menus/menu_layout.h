// Menu layout and drawing, shared by the menu tracker and the popup-menu window class.
#pragma once

#include "user/user_state.h"

namespace win16::user {

void layout_menu_bar(Window& w);           // item rects in window coordinates
Point popup_size(HMENU menu);              // lays the popup's items out, returns its size
void draw_popup(HMENU menu, HDC dc, Point size);
HMENU system_menu_for(Window& w);          // a fresh system menu, destroyed by the caller

// The menu bar item highlighted while its window's menu is tracked: the tracker sets it, the bar's
// painting shows it.
struct MenuBarTracking {
    HWND window;
    int hilite = -1;
    bool active = false;
};
inline MenuBarTracking& menu_bar_tracking() { return state().part<MenuBarTracking>(); }

}  // namespace win16::user
