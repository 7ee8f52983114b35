#include "user/wheel.h"

#include <cstdlib>
#include <utility>

#include "user/window_internal.h"

namespace win16::user {
namespace {

// The window itself or its nearest ancestor (up to its top-level window) that shows the bar.
Window* scrolling_window(Window* w, DWORD bar_style) {
    while (w) {
        if (w->style & bar_style) return w;
        if (!w->is_child()) return nullptr;
        w = window(w->parent);
    }
    return nullptr;
}

void scroll_by(Window* under, UINT message, int notches) {
    if (notches == 0) return;
    Window* target = scrolling_window(under, message == WM_VSCROLL ? WS_VSCROLL : WS_HSCROLL);
    if (!target) return;
    const WPARAM code = notches < 0 ? SB_LINEUP : SB_LINEDOWN;
    const int lines = std::abs(notches) * kWheelLinesPerNotch;
    // Posted, as the pointer's other messages are queued: the window scrolls when the program
    // reads its messages, not in the middle of whatever it is doing.
    for (int i = 0; i < lines; ++i) PostMessage(target->handle, message, code, 0L);
    PostMessage(target->handle, message, SB_ENDSCROLL, 0L);
}

}  // namespace

void wheel_event(const driver::Event& e) {
    auto& s = state();
    s.last_pointer = POINT{static_cast<int16_t>(e.pos.x), static_cast<int16_t>(e.pos.y)};
    s.modifiers = e.modifiers;
    // A drag holds the pointer (a scroll bar's thumb, a selection): the wheel waits for its end.
    if (window(s.capture)) return;
    HWND under = WindowFromPoint(s.last_pointer);
    Window* w = window(under);
    if (!w || under == s.desktop) return;
    Window* top = top_level_of(w);
    if (!top || (top->style & WS_DISABLED)) return;  // behind a modal dialog
    int across = e.wheel_x, down = e.wheel_y;
    if ((e.modifiers & driver::ModShift) && across == 0) std::swap(across, down);
    scroll_by(w, WM_VSCROLL, down);
    if (!window(under)) return;
    scroll_by(window(under), WM_HSCROLL, across);
}

}  // namespace win16::user
