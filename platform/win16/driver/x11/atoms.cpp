/*
 * Resolves X atom names in batches: a table pairs each name with the address that receives its
 * atom, and one XInternAtoms call answers the whole table before the results are written through
 * those addresses.
 */
#include "x11/atoms.h"

#include <array>
#include <vector>

namespace win16::driver::x11 {

void intern_atoms(Display* display, std::span<const std::pair<const char*, Atom*>> wanted) {
    std::vector<char*> names;
    std::vector<Atom> values(wanted.size());
    // Keeps the order of `wanted`, so values[i] below answers wanted[i]; the cast is there because
    // Xlib's prototype takes non-const char**.
    for (const auto& [name, atom] : wanted) names.push_back(const_cast<char*>(name));
    // False for only_if_exists makes the server create names it does not know yet, instead of
    // returning None for them.
    XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, values.data());
    for (size_t i = 0; i < wanted.size(); ++i) *wanted[i].second = values[i];
}

Atoms Atoms::intern(Display* display) {
    Atoms atoms;
    // The size must match the rows: a larger one leaves null pairs at the end, whose null pointers
    // intern_atoms would write through.
    const std::array<std::pair<const char*, Atom*>, 19> wanted{{
        {"WM_PROTOCOLS", &atoms.wm_protocols},
        {"WM_DELETE_WINDOW", &atoms.wm_delete_window},
        {"WM_STATE", &atoms.wm_state},
        {"_NET_WM_PING", &atoms.net_wm_ping},
        {"_NET_WM_NAME", &atoms.net_wm_name},
        {"_NET_WM_PID", &atoms.net_wm_pid},
        {"_NET_WM_WINDOW_TYPE", &atoms.net_wm_window_type},
        {"_NET_WM_WINDOW_TYPE_NORMAL", &atoms.net_wm_window_type_normal},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms.net_wm_window_type_dialog},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &atoms.net_wm_window_type_popup_menu},
        {"_NET_FRAME_EXTENTS", &atoms.net_frame_extents},
        {"_GTK_FRAME_EXTENTS", &atoms.gtk_frame_extents},
        {"_NET_ACTIVE_WINDOW", &atoms.net_active_window},
        {"_NET_CLIENT_LIST_STACKING", &atoms.net_client_list_stacking},
        {"_NET_WM_WINDOW_TYPE_DESKTOP", &atoms.net_wm_window_type_desktop},
        {"_NET_WM_WINDOW_TYPE_DOCK", &atoms.net_wm_window_type_dock},
        {"_MOTIF_WM_HINTS", &atoms.motif_wm_hints},
        {"UTF8_STRING", &atoms.utf8_string},
        {"COMPOUND_TEXT", &atoms.compound_text},
    }};
    intern_atoms(display, wanted);
    return atoms;
}

}  // namespace win16::driver::x11
