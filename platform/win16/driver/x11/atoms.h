// The X atoms the driver uses, interned once in a single round trip.
#pragma once

#include <span>
#include <utility>

#include "x11/xlib.h"

namespace win16::driver::x11 {

// Interns every name in one round trip and stores each atom where its pair points.
void intern_atoms(Display* display, std::span<const std::pair<const char*, Atom*>> wanted);

struct Atoms {
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;
    Atom wm_state = 0;
    Atom net_wm_ping = 0;
    Atom net_wm_name = 0;
    Atom net_wm_pid = 0;
    Atom net_wm_window_type = 0;
    Atom net_wm_window_type_normal = 0;
    Atom net_wm_window_type_dialog = 0;
    Atom net_wm_window_type_popup_menu = 0;
    Atom net_frame_extents = 0;
    Atom gtk_frame_extents = 0;
    Atom net_active_window = 0;
    Atom net_client_list_stacking = 0;
    Atom net_wm_window_type_desktop = 0;
    Atom net_wm_window_type_dock = 0;
    Atom motif_wm_hints = 0;
    Atom utf8_string = 0;
    Atom compound_text = 0;

    static Atoms intern(Display* display);
};

}  // namespace win16::driver::x11
