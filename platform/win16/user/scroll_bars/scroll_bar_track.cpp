// Working a window's standard scroll bar with the mouse. A press on an arrow or a page area acts
// at once and repeats while the button is held over that part (first after 400 ms, then every
// 50 ms, on the system's timers so that the clock decides); the thumb follows the pointer with
// SB_THUMBTRACK and lands with SB_THUMBPOSITION; every tracked action ends with SB_ENDSCROLL.
#include <algorithm>
#include <cstdlib>

#include "user/scroll_bars/scroll_bar_parts.h"

namespace win16::user {
namespace {

constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

// Dragged further than this from the bar, the thumb goes back to where it started.
constexpr int kThumbReachAcross = 3;  // bar thicknesses on either side
constexpr int kThumbReachAlong = 1;

UINT code_for(ScrollPart part) {
    switch (part) {
    case ScrollPart::line_up: return SB_LINEUP;
    case ScrollPart::line_down: return SB_LINEDOWN;
    case ScrollPart::page_up: return SB_PAGEUP;
    case ScrollPart::page_down: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

class ScrollTracker {
public:
    ScrollTracker(HWND hwnd, int bar) : hwnd_(hwnd), bar_(bar), message_(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL) {}
    ~ScrollTracker() { stop_timer(); }
    ScrollTracker(const ScrollTracker&) = delete;
    ScrollTracker& operator=(const ScrollTracker&) = delete;

    void run(Point screen);

private:
    bool alive() const { return window(hwnd_) != nullptr; }
    ScrollBarLayout layout() const;
    const ScrollBarState* bar_state() const;
    Point to_window(Point screen) const;
    ScrollPart part_under(Point screen) const;
    bool thumb_within_reach(Point screen) const;

    void send(UINT code, int pos = 0);
    void show();
    void loop();
    void on_pointer(Point screen);
    void on_timer();
    void start_timer(UINT ms);
    void stop_timer();

    HWND hwnd_;
    int bar_;
    UINT message_;
    ScrollPart part_ = ScrollPart::none;
    bool held_over_ = false;     // arrows and page areas: the pointer is over the pressed part
    int grab_offset_ = 0;        // thumb: where in it the pointer took it
    int thumb_start_ = 0, thumb_at_ = 0;
    int start_pos_ = 0, track_pos_ = 0;
    UINT timer_ = 0;
    bool first_repeat_ = true;
    bool done_ = false;
};

ScrollBarLayout ScrollTracker::layout() const {
    Window* w = window(hwnd_);
    return w ? scroll_bar_layout(*w, bar_) : ScrollBarLayout{};
}

const ScrollBarState* ScrollTracker::bar_state() const {
    Window* w = window(hwnd_);
    if (!w) return nullptr;
    return bar_ == SB_VERT ? &w->vscroll : &w->hscroll;
}

Point ScrollTracker::to_window(Point screen) const {
    Window* w = window(hwnd_);
    if (!w) return screen;
    Point o = window_origin_on_screen(*w);
    return Point{screen.x - o.x, screen.y - o.y};
}

ScrollPart ScrollTracker::part_under(Point screen) const {
    ScrollBarLayout l = layout();
    Point p = to_window(screen);
    int across = l.across(p);
    if (across < 0 || across >= l.thickness()) return ScrollPart::none;
    return scroll_part_at(l, l.along(p), l.thumb_at);
}

bool ScrollTracker::thumb_within_reach(Point screen) const {
    ScrollBarLayout l = layout();
    Point p = to_window(screen);
    int t = l.thickness();
    int across = l.across(p), along = l.along(p);
    return across >= -kThumbReachAcross * t && across < (kThumbReachAcross + 1) * t &&
           along >= -kThumbReachAlong * t && along < l.length + kThumbReachAlong * t;
}

void ScrollTracker::send(UINT code, int pos) {
    if (!alive()) return;
    SendMessage(hwnd_, message_, code, MAKELPARAM(static_cast<WORD>(pos), 0));
}

// The bar as the mouse holds it; drawn again after each message, since the window may have
// redrawn it plain meanwhile (SetScrollPos).
void ScrollTracker::show() {
    ScrollBarLook look;
    if (part_ == ScrollPart::thumb) look.thumb_at = thumb_at_;
    else if (held_over_) look.pressed = part_;
    redraw_scroll_bar(hwnd_, bar_, look);
}

void ScrollTracker::start_timer(UINT ms) {
    stop_timer();
    // A timer of no window: it cannot meet one the window's own procedure set.
    timer_ = SetTimer(HWND(), 0, ms, nullptr);
}

void ScrollTracker::stop_timer() {
    if (timer_) KillTimer(HWND(), timer_);
    timer_ = 0;
}

void ScrollTracker::run(Point screen) {
    ScrollBarLayout l = layout();
    const ScrollBarState* s = bar_state();
    if (!s || !l.shown) return;
    Point p = to_window(screen);
    part_ = scroll_part_at(l, l.along(p), l.thumb_at);
    if (part_ == ScrollPart::none) return;

    SetCapture(hwnd_);
    if (part_ == ScrollPart::thumb) {
        grab_offset_ = l.along(p) - l.thumb_at;
        thumb_start_ = thumb_at_ = l.thumb_at;
        start_pos_ = track_pos_ = s->pos;
        show();
    } else {
        held_over_ = true;
        show();
        send(code_for(part_));
        show();
        start_timer(kFirstRepeatMs);
    }
    loop();

    stop_timer();
    if (alive() && GetCapture() == hwnd_) ReleaseCapture();
    if (part_ == ScrollPart::thumb) send(SB_THUMBPOSITION, track_pos_);
    part_ = ScrollPart::none;
    held_over_ = false;
    show();
    send(SB_ENDSCROLL);
}

void ScrollTracker::loop() {
    MSG msg;
    while (!done_ && alive() && GetCapture() == hwnd_) {
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == WM_TIMER && !msg.hwnd && timer_ && msg.wParam == timer_) {
            on_timer();
            continue;
        }
        // A release that came in with the press, before the capture, was queued as non-client.
        bool pointer = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                       (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP);
        if (pointer) {
            on_pointer(Point{msg.pt.x, msg.pt.y});
            if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) done_ = true;
            continue;
        }
        // Keys wait for no one while the mouse holds the bar: they are dropped.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        DispatchMessage(&msg);
    }
}

void ScrollTracker::on_pointer(Point screen) {
    if (part_ != ScrollPart::thumb) {
        bool over = part_under(screen) == part_;
        if (over != held_over_) {
            held_over_ = over;
            show();
        }
        return;
    }
    ScrollBarLayout l = layout();
    const ScrollBarState* s = bar_state();
    if (!s || !l.shown || l.thumb == 0) return;
    int at = thumb_start_, pos = start_pos_;
    if (thumb_within_reach(screen)) {
        at = std::clamp(l.along(to_window(screen)) - grab_offset_, l.thumb_min, l.thumb_max);
        pos = scroll_pos_for_thumb(*s, l, at);
    }
    if (at != thumb_at_) {
        thumb_at_ = at;
        show();
    }
    if (pos != track_pos_) {
        track_pos_ = pos;
        send(SB_THUMBTRACK, pos);
        show();
    }
}

void ScrollTracker::on_timer() {
    if (first_repeat_) {
        first_repeat_ = false;
        start_timer(kRepeatMs);
    }
    // A page area repeats only while the pointer is still on its side of the thumb.
    POINT pt;
    GetCursorPos(&pt);
    bool over = part_under(Point{pt.x, pt.y}) == part_;
    if (over != held_over_) {
        held_over_ = over;
        show();
    }
    if (!over) return;
    send(code_for(part_));
    show();
}

}  // namespace

void track_scroll_bar(HWND hwnd, int hit) {
    if (!window(hwnd) || (hit != HTHSCROLL && hit != HTVSCROLL)) return;
    const POINT& at = state().last_pointer;
    ScrollTracker tracker(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ);
    tracker.run(Point{at.x, at.y});
}

}  // namespace win16::user
