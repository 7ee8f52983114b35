#include "user/user_state.h"

#include "internal/gdi_internal.h"
#include "core/system.h"
#include "internal/user_internal.h"
#include "user/window_internal.h"

namespace win16::user {

UserState& state() { return *sys().user; }

Window* window(HWND hwnd) {
    if (!hwnd) return nullptr;
    return state().windows.get(hwnd.value);
}

Menu* menu(HMENU h) {
    if (!h) return nullptr;
    return state().menus.get(h.value);
}

void register_system_classes();

void init_state() {
    sys().user = std::make_unique<UserState>();
    auto& s = state();
    auto desktop = std::make_unique<Window>();
    desktop->style = WS_VISIBLE;
    desktop->rect = Rect{0, 0, sys().driver->screen_width(), sys().driver->screen_height()};
    desktop->client = Rect{0, 0, desktop->rect.right, desktop->rect.bottom};
    s.desktop = HWND(s.windows.add(std::move(desktop)));
    window(s.desktop)->handle = s.desktop;
    register_system_classes();
    gdi::set_before_screen_access(flush_surfaces);
}

void destroy_state() {
    auto& s = state();
    // Windows the program left behind go first, so that their procedures see a whole system.
    while (true) {
        Window* desktop = window(s.desktop);
        if (!desktop || desktop->children.empty()) break;
        HWND top = desktop->children.front();
        if (!DestroyWindow(top)) {
            // A window that refuses to go is removed by force.
            auto& kids = desktop->children;
            kids.erase(kids.begin());
        }
    }
    if (s.capture) ReleaseCapture();
    // What the clipboard held goes with the system.
    release_clipboard();
    sys().driver->set_global_mouse_observer(false);
    gdi::set_before_screen_access(nullptr);
    sys().user.reset();
}

size_t live_window_count() {
    auto& s = state();
    size_t foreign = 0;
    for (auto& [value, w] : s.windows) foreign += w->foreign ? 1 : 0;
    return s.windows.size() - 1 - foreign + s.menus.size() + s.accelerators.size();
}

}  // namespace win16::user
