// Accelerator tables and their translation into commands.
#include "kernel/resource_lookup.h"
#include "core/system.h"
#include "user/window_internal.h"

using namespace win16;
using namespace win16::user;

namespace {

// Goes depth first into the popups and writes flags only on a match, so the caller's value
// survives a failed search. The depth limit ends the search if a popup contains itself.
bool menu_has_command(HMENU h, UINT id, UINT& flags, int depth = 0) {
    Menu* m = menu(h);
    if (!m || depth > 16) return false;
    for (const MenuItem& item : m->items) {
        if (item.popup) {
            if (menu_has_command(item.popup, id, flags, depth + 1)) return true;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            flags = item.flags;
            return true;
        }
    }
    return false;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    const res::Resource* r = res::find_resource(win16_program_module, res::Type::Accelerators, name);
    if (!r || !r->data) return HACCEL();
    auto* def = static_cast<const res::AcceleratorTable*>(r->data);
    auto table = std::make_unique<AcceleratorTable>();
    for (uint16_t i = 0; i < def->count; ++i)
        table->entries.push_back({def->items[i].flags, def->items[i].key, def->items[i].command});
    return HACCEL(state().accelerators.add(std::move(table)));
}

// A result of 1 means the message is used up and the caller must not translate or dispatch it,
// even if no command was sent.
int TranslateAccelerator(HWND hwnd, HACCEL haccel, LPMSG msg) {
    AcceleratorTable* table = state().accelerators.get(haccel.value);
    Window* w = window(hwnd);
    if (!table || !w || !msg) return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !chr) return 0;
    BYTE held = 0;
    if (GetKeyState(VK_SHIFT) < 0) held |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) held |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0 || (msg->lParam & KF_ALTDOWN_LPARAM)) held |= FALT;
    for (const auto& entry : table->entries) {
        bool virt = entry.flags & FVIRTKEY;
        // Virtual-key entries match key messages and character entries match character messages,
        // so one keystroke is not taken for the wrong kind.
        if (virt != key || entry.key != msg->wParam) continue;
        // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S. For
        // characters only Alt is compared, as Shift and Control already shaped the character.
        if (virt && (entry.flags & (FSHIFT | FCONTROL | FALT)) != held) continue;
        if (!virt && ((entry.flags & FALT) != 0) != ((held & FALT) != 0)) continue;
        // A command that is also a menu item: the window prepares its menu first, and a grayed
        // or disabled item sends nothing.
        UINT flags = 0;
        if (w->menu && !IsIconic(hwnd) && GetCapture() == HWND() &&
            menu_has_command(w->menu, entry.command, flags)) {
            SendMessage(hwnd, WM_INITMENU, w->menu.value, 0);
            if (!window(hwnd)) return 1;
            // Read again because the WM_INITMENU handler may have grayed or enabled the item, or
            // changed the menu.
            menu_has_command(window(hwnd)->menu, entry.command, flags);
            if (flags & (MF_GRAYED | MF_DISABLED)) return 1;
        }
        // The 1 in the high word of lParam marks the command as coming from an accelerator rather
        // than a menu.
        SendMessage(hwnd, WM_COMMAND, entry.command, MAKELPARAM(0, 1));
        return 1;
    }
    return 0;
}
