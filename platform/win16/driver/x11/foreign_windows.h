// Windows of other programs: what is under a point, their rectangles, titles and visibility, the
// active one, and raising them.
//
// A ForeignId is the program's own window, the "client": the window that carries WM_STATE, found
// below the window manager's frame (a top-level child of the root). Without a window manager the
// client is the top-level window itself. The frame rectangle is what the user sees as the whole
// window (with the window manager's decorations); the client rectangle is the program's window.
// X subwindows that toolkits make inside a program's window are not separate windows here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "x11/connection.h"
#include "x11/surfaces.h"

namespace win16::driver::x11 {

class ForeignWindows {
public:
    ForeignWindows(const Connection& connection, const SurfaceTable& surfaces);

    ForeignId at(Point screen);
    SurfaceId surface_at(Point screen);
    std::optional<Rect> rect(ForeignId window, bool client_only);
    std::string title(ForeignId window);
    bool visible(ForeignId window);
    void raise(ForeignId window);
    // The active window: the window manager's word (_NET_ACTIVE_WINDOW), else the input focus;
    // while the word still names none or one of ours that hid, the window handed the activation.
    ForeignId active();
    // None of ours is active any more: the top-most shown window of another program is, as the
    // next top-level window takes over on the platform. A window manager is asked to activate
    // it; without one the input focus is left alone (it is the pointer's or another program's
    // to set). Returns it, 0 when there is none.
    ForeignId activate_next();
    // Whether the last activate_next asked a window manager to activate (none runs: nothing moves).
    bool activation_asked() const { return activation_asked_; }
    // One of ours takes the activation back.
    void forget_hand_over() { handed_to_ = 0; }

private:
    // The mapped windows under a point, from the top-level child of the root down to the deepest.
    std::vector<Window> path_at(Point screen);
    // The client inside a top-level window (itself when none carries WM_STATE).
    Window client_of(Window top_level);
    Window top_level_of(Window window);
    bool is_ours(Window window) const { return surfaces_.id_of(window) != 0; }
    std::optional<Rect> window_rect(Window window, bool with_border);
    // The top-most shown client of another program, by the window manager's stacking list or,
    // without one, by the root's children; 0 when there is none.
    Window top_most_other();
    // A client that activation can pass to: another program's, shown, and not the desktop or a panel.
    bool takes_activation(Window client);
    void request_activation(Window client);
    bool is_our_shown_window(Window window) const;

    const Connection& connection_;
    const SurfaceTable& surfaces_;
    bool activation_asked_ = false;
    Window handed_to_ = 0;  // the window activation was handed to, until someone else's word
};

}  // namespace win16::driver::x11
