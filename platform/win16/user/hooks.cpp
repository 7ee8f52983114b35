// System-wide mouse hooks, fed by the driver's global observer of the right button.
#include <vector>

#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

struct MouseHook {
    HHOOK handle;
    HOOKPROC proc;
};

// The installed hooks, oldest first, and the last handle given out.
struct MouseHooks {
    std::vector<MouseHook> installed;
    WORD last_handle = 0;
};

MouseHooks& mouse_hooks() { return state().part<MouseHooks>(); }
std::vector<MouseHook>& hooks() { return mouse_hooks().installed; }

UINT message_for(driver::GlobalPhase phase) {
    switch (phase) {
    case driver::GlobalPhase::Press: return WM_RBUTTONDOWN;
    case driver::GlobalPhase::Release: return WM_RBUTTONUP;
    case driver::GlobalPhase::Move: break;
    }
    return WM_MOUSEMOVE;
}

}  // namespace

void report_global_button(driver::GlobalPhase phase, Point at) {
    const UINT message = message_for(phase);
    MOUSEHOOKSTRUCT mhs{};
    mhs.pt = POINT{static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
    mhs.hwnd = WindowFromPoint(mhs.pt);
    mhs.wHitTestCode = HTCLIENT;
    bool consumed = false;
    // The newest hook first, as the platform chains them.
    auto copy = hooks();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (it->proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&mhs))) {
            consumed = true;
            break;
        }
    // The driver holds the press until told whether it stays ours.
    if (phase == driver::GlobalPhase::Press) sys().driver->decide_global_button(consumed);
}

WORD mouse_hooks_installed() { return mouse_hooks().last_handle; }

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE, HTASK task) {
    // Only the system-wide mouse hook is offered.
    if (id != WH_MOUSE || !proc || task) return HHOOK();
    auto& s = mouse_hooks();
    WORD value = ++s.last_handle;
    if (!value) value = ++s.last_handle;
    hooks().push_back(MouseHook{HHOOK(value), proc});
    sys().driver->set_global_mouse_observer(true);
    return HHOOK(value);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& list = hooks();
    auto before = list.size();
    std::erase_if(list, [&](const MouseHook& h) { return h.handle == hook; });
    if (list.empty()) {
        sys().driver->set_global_mouse_observer(false);
    }
    return list.size() != before ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }
