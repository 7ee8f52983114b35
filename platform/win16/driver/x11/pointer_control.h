// The pointer: grabs with a cursor shape, the cursor of our windows, the global observer of the
// right button (for kapt's mouse hook), warping and position.
//
// The observer is a passive grab of button 3 on the root in synchronous mode: each press anywhere
// freezes the pointer until win16 decides: consumed, the press stays ours (AsyncPointer) and its
// moves and release are reported too; let go, the server hands the press to the window under the
// pointer as if nobody watched (ReplayPointer). Grabs are always released when the observer is
// turned off and when the driver goes; if the program dies, the server drops them with the
// connection.
#pragma once

#include <optional>

#include "driver.h"
#include "x11/connection.h"
#include "x11/cursors.h"
#include "x11/surfaces.h"

namespace win16::driver::x11 {

class PointerControl {
public:
    PointerControl(const Connection& connection, const SurfaceTable& surfaces);
    ~PointerControl();
    PointerControl(const PointerControl&) = delete;
    PointerControl& operator=(const PointerControl&) = delete;

    bool grab(SurfaceId surface, CursorShape shape, const CursorImage* custom);
    void release();
    bool grabbed() const { return grabbed_; }
    void set_cursor(SurfaceId surface, CursorShape shape, const CursorImage* custom);

    void observe_right_button(bool on);
    bool observing() const { return observing_; }
    // A button-3 press: true when our passive grab caught it and is waiting for the decision
    // (false for the same press coming back after it was let go).
    bool catch_press(Time time);
    bool press_undecided() const { return undecided_; }
    void decide(bool consume);
    // A caught press freezes the whole desktop's pointer until decided. win16 decides while it
    // handles the press; if it took the press and asks for more without deciding, the press is
    // let go.
    void press_handed_out() { handed_out_ = undecided_; }
    void settle();
    // A consumed press is under way: moves and the release belong to the observer.
    bool observed_press_active() const { return observed_press_; }
    void end_observed_press();
    // Neither a grab nor a press of the observer holds the pointer.
    bool free() const { return !grabbed_ && !observed_press_ && !undecided_; }

    // A window of ours that stands in for the root while it is shown (the feedback overlay):
    // grabs of a hidden surface go to it, and a grab or observed press under way moves to it.
    // On XWayland a grab only works over a window of ours. 0 gives the root back.
    void stand_in(Window window);

    Point position();
    void warp(Point screen);

private:
    const Connection& connection_;
    const SurfaceTable& surfaces_;
    Cursors cursors_;
    bool grabbed_ = false;
    bool observing_ = false;
    bool undecided_ = false;
    bool observed_press_ = false;
    bool handed_out_ = false;
    Window stand_in_ = 0;
    bool press_moved_ = false;  // the observed press is held by our grab on the stand-in
    bool held_by_surface_ = false;  // our grab is on a shown surface, not the whole screen
    Cursor cursor_ = None;      // of the last grab or set_cursor
    Time press_time_ = 0;
    std::optional<Time> replayed_time_;  // a press let go comes back with its own time
};

}  // namespace win16::driver::x11
