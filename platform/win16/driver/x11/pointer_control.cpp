#include "x11/pointer_control.h"

#include <cstdio>

#include "x11/error_trap.h"

namespace win16::driver::x11 {

namespace {

constexpr unsigned int kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr unsigned int kObservedButton = Button3;

bool viewable(Display* display, Window window) {
    ErrorTrap trap(display);
    XWindowAttributes attributes{};
    const bool known = XGetWindowAttributes(display, window, &attributes);
    return known && !trap.failed() && attributes.map_state == IsViewable;
}

}  // namespace

PointerControl::PointerControl(const Connection& connection, const SurfaceTable& surfaces)
    : connection_(connection), surfaces_(surfaces), cursors_(connection.display()) {}

PointerControl::~PointerControl() {
    Display* display = connection_.display();
    if (observing_) XUngrabButton(display, kObservedButton, AnyModifier, connection_.root());
    if (grabbed_ || observing_ || observed_press_ || undecided_) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
}

bool PointerControl::grab(SurfaceId surface, CursorShape shape, const CursorImage* custom) {
    Display* display = connection_.display();
    // A grab needs a viewable window: a hidden surface grabs through the root.
    Window window = surfaces_.window_of(surface);
    if (window == 0 || !viewable(display, window)) window = stand_in_ ? stand_in_ : connection_.root();
    const Cursor cursor = cursors_.get(shape, custom);
    cursor_ = cursor;
    const int result = XGrabPointer(display, window, False, kGrabEvents, GrabModeAsync,
                                    GrabModeAsync, None, cursor, CurrentTime);
    grabbed_ = result == GrabSuccess;
    held_by_surface_ = grabbed_ && window == surfaces_.window_of(surface);
    if (grabbed_) observed_press_ = undecided_ = press_moved_ = false;  // our grab replaces the observer's
    return grabbed_;
}

void PointerControl::release() {
    XUngrabPointer(connection_.display(), CurrentTime);
    XFlush(connection_.display());
    grabbed_ = false;
}

void PointerControl::set_cursor(SurfaceId surface, CursorShape shape, const CursorImage* custom) {
    Display* display = connection_.display();
    const Cursor cursor = cursors_.get(shape, custom);
    cursor_ = cursor;
    if (const Window window = surfaces_.window_of(surface)) XDefineCursor(display, window, cursor);
    // Over the stand-in the pointer shows what the program last asked for.
    if (stand_in_) XDefineCursor(display, stand_in_, cursor);
    // While we hold the pointer, the grab's cursor is what shows.
    if (grabbed_) XChangeActivePointerGrab(display, kGrabEvents, cursor, CurrentTime);
    XFlush(display);
}

void PointerControl::observe_right_button(bool on) {
    Display* display = connection_.display();
    if (on == observing_) return;
    if (on) {
        ErrorTrap trap(display);
        XGrabButton(display, kObservedButton, AnyModifier, connection_.root(), True, kGrabEvents,
                    GrabModeSync, GrabModeAsync, None, None);
        if (trap.failed()) {
            // Another program holds the same grab (BadAccess): nothing to observe with.
            std::fputs("pictavo: cannot watch the right mouse button: another program holds it\n",
                       stderr);
            XUngrabButton(display, kObservedButton, AnyModifier, connection_.root());
            return;
        }
        observing_ = true;
        return;
    }
    XUngrabButton(display, kObservedButton, AnyModifier, connection_.root());
    // A press the grab already caught (held, or still frozen waiting for us) is let go too.
    if (!grabbed_) XUngrabPointer(display, CurrentTime);
    XFlush(display);
    observing_ = false;
    observed_press_ = false;
    undecided_ = false;
    handed_out_ = false;
    press_moved_ = false;
}

void PointerControl::end_observed_press() {
    observed_press_ = false;
    if (!press_moved_) return;
    // The observer's own grab ends with the release; ours, which took over, is let go here.
    press_moved_ = false;
    if (!grabbed_) {
        XUngrabPointer(connection_.display(), CurrentTime);
        XFlush(connection_.display());
    }
}

void PointerControl::stand_in(Window window) {
    Display* display = connection_.display();
    stand_in_ = window;
    if (!window) return;
    if (cursor_ != None) XDefineCursor(display, window, cursor_);
    // The stand-in covers the screen: a grab of the whole screen under way goes over to it; one
    // that a shown surface of ours holds stays there.
    if (grabbed_ ? held_by_surface_ : !observed_press_) return;
    const int result = XGrabPointer(display, window, False, kGrabEvents, GrabModeAsync, GrabModeAsync,
                                    None, grabbed_ ? cursor_ : None, CurrentTime);
    if (observed_press_ && !grabbed_) press_moved_ = result == GrabSuccess;
    XFlush(display);
}

bool PointerControl::catch_press(Time time) {
    if (!observing_ || grabbed_ || undecided_) return false;
    if (replayed_time_ && *replayed_time_ == time) {
        replayed_time_.reset();
        return false;
    }
    undecided_ = true;
    press_time_ = time;
    return true;
}

void PointerControl::decide(bool consume) {
    if (!undecided_) return;
    undecided_ = false;
    observed_press_ = consume;
    if (!consume) replayed_time_ = press_time_;
    XAllowEvents(connection_.display(), consume ? AsyncPointer : ReplayPointer, CurrentTime);
    XFlush(connection_.display());
}

void PointerControl::settle() {
    if (handed_out_ && undecided_) decide(false);
    handed_out_ = false;
}

Point PointerControl::position() {
    Display* display = connection_.display();
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, connection_.root(), &root, &child, &root_x, &root_y, &x, &y, &mask);
    return Point{root_x, root_y};
}

void PointerControl::warp(Point screen) {
    XWarpPointer(connection_.display(), None, connection_.root(), 0, 0, 0, 0, screen.x, screen.y);
    XFlush(connection_.display());
}

}  // namespace win16::driver::x11
