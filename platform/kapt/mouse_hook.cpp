// SetMouseHook: the right button reported to a window while the hook is on. While that window is
// hidden (a capture is selecting its rectangle) the button is kept from the other programs, so
// their context menus cannot open into the picture; otherwise they keep it.
#include "imaging.h"

namespace {

// Which window the hook reports to. A library loaded into one program has one hook; it lives as
// long as the process.
struct HookState {
    HWND notify;
    HHOOK handle;
};

HookState& hook_state() {
    static HookState state;
    return state;
}

LRESULT CALLBACK right_button_hook(int code, WPARAM message, LPARAM lParam) {
    HookState& hook = hook_state();
    if (code != HC_ACTION || !hook.notify || !IsWindow(hook.notify)) return 0;
    auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    // The hook sees only the right button's press, moves and release: the message is the event.
    PostMessage(hook.notify, WM_HOOKMOUSE, static_cast<WPARAM>(message), MAKELPARAM(info->pt.x, info->pt.y));
    return IsWindowVisible(hook.notify) ? 0 : 1;
}

}  // namespace

void FAR PASCAL SetMouseHook(HWND hwnd, BOOL fOn) {
    HookState& hook = hook_state();
    if (fOn) {
        hook.notify = hwnd;
        if (!hook.handle) hook.handle = SetWindowsHookEx(WH_MOUSE, right_button_hook, HINSTANCE(), HTASK());
    } else {
        if (hook.handle) UnhookWindowsHookEx(hook.handle);
        hook = HookState{};
    }
}
