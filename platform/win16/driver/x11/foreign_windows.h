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
    ForeignId active();

private:
    // The mapped windows under a point, from the top-level child of the root down to the deepest.
    std::vector<Window> path_at(Point screen);
    // The client inside a top-level window (itself when none carries WM_STATE).
    Window client_of(Window top_level);
    Window top_level_of(Window window);
    bool is_ours(Window window) const { return surfaces_.id_of(window) != 0; }
    std::optional<Rect> window_rect(Window window, bool with_border);

    const Connection& connection_;
    const SurfaceTable& surfaces_;
};

}  // namespace win16::driver::x11
