// Several monitors: the screen stays one (captures read all of it), but what the program places
// as if on the screen — maximised windows, the full-screen popup, message boxes, dialogs, the
// help window — goes onto one monitor, never across a seam.
#pragma once

#include "internal/pixel_buffer.h"
#include "win16.h"

namespace win16::user {

// The first monitor the display lists, its primary one.
Rect primary_monitor();
// The monitor that shows most of rect (the nearest one when none shows any of it).
Rect monitor_of(Rect rect);
// The monitor of the window's top-level window; without a window, the monitor of the program's
// main window (its first overlapped window without owner), or the primary one.
Rect home_monitor(HWND hwnd);
// What of a monitor the desktop's panels leave to windows (all of it when they leave nothing).
Rect work_area_of(Rect monitor);
inline Rect home_work_area(HWND hwnd) { return work_area_of(home_monitor(hwnd)); }
// Moves rect inside area; what is larger than area keeps its left or top edge on area's.
Rect keep_inside(Rect rect, Rect area);
inline bool covers(Rect rect, Rect area) {
    return rect.left <= area.left && rect.top <= area.top && rect.right >= area.right &&
           rect.bottom >= area.bottom;
}

}  // namespace win16::user
