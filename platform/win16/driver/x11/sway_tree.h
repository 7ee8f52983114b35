// The windows in sway's tree (GET_TREE's JSON), as the user sees them: those on the workspaces
// the outputs show, top-most first. Every field is checked; a tree that is not what sway sends
// gives no windows rather than wrong ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"

namespace win16::driver::x11 {

struct SwayView {
    int64_t id = 0;       // sway's con id
    Rect frame;           // the window with sway's borders and title bar
    Rect client;          // the program's own surface (window_rect, placed inside the frame)
    std::string title;
    bool native = false;  // a Wayland program's (not an X window through XWayland)
    bool focused = false;
    bool fullscreen = false;
    bool floating = false;      // floats over the tiling (a floating_con)
    uint32_t x_window = 0;      // the X window, for an X program's view; 0 for a native one
};

// Fullscreen windows first, then floating ones (the last in sway's list is drawn on top), then
// the tiled ones, which do not overlap.
std::vector<SwayView> sway_views(const std::string& tree_json);

}  // namespace win16::driver::x11
