// System-wide mouse hooks, fed by the driver's global observer of the right button.
#include <vector>

#include "internal/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

using MouseHook = UserState::MouseHookEntry;

std::vector<MouseHook>& hooks() { return state().mouse_hooks; }

void report(int phase, Point at) {
    UINT message = phase == 516 ? WM_RBUTTONDOWN : phase == 517 ? WM_RBUTTONUP : WM_MOUSEMOVE;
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
    if (phase == 516) sys().driver->decide_global_button(consumed);
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HHOOK SetWindowsHookEx(int id, HOOKPROC proc, HINSTANCE, HTASK task) {
    // Only the system-wide mouse hook is offered.
    if (id != WH_MOUSE || !proc || task) return HHOOK();
    auto& s = state();
    WORD value = ++s.next_hook;
    if (!value) value = ++s.next_hook;
    hooks().push_back(MouseHook{HHOOK(value), proc});
    s.global_mouse_hook = report;
    sys().driver->set_global_mouse_observer(true);
    return HHOOK(value);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& list = hooks();
    auto before = list.size();
    std::erase_if(list, [&](const MouseHook& h) { return h.handle == hook; });
    if (list.empty()) {
        state().global_mouse_hook = nullptr;
        sys().driver->set_global_mouse_observer(false);
    }
    return list.size() != before ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }
