// RegisterClass and friends. Class names match without regard to case.
#include <algorithm>
#include <cctype>

#include "user/window_internal.h"

namespace win16::user {
namespace {

// Gives the key a class is filed and found under: "Edit" and "EDIT" both become "edit". The lambda
// takes unsigned char because std::tolower is undefined for negative values other than EOF, which
// bytes above 127 have where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_int_resource(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

}  // namespace

// An integer name is turned away before lower() could read it as a string. The result shares
// ownership, so a caller can go on using the class after it has left the map.
std::shared_ptr<WindowClass> find_class(LPCSTR name) {
    if (!name || is_int_resource(name)) return nullptr;
    auto it = state().classes.find(lower(name));
    return it == state().classes.end() ? nullptr : it->second;
}

ATOM register_class(const WNDCLASS& wc, bool system) {
    if (!wc.lpszClassName || is_int_resource(wc.lpszClassName) || !wc.lpfnWndProc) return 0;
    std::string key = lower(wc.lpszClassName);
    if (key.empty() || key.size() > 255 || state().classes.count(key)) return 0;
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName) {
        if (is_int_resource(wc.lpszMenuName))
            cls->menu_id = static_cast<WORD>(reinterpret_cast<uintptr_t>(wc.lpszMenuName));
        else
            cls->menu_name = wc.lpszMenuName;
    }
    // Negative counts become 0 and large ones 1024. create_window casts window_extra to size_t,
    // where a negative count would turn into a huge one.
    cls->class_extra = std::clamp(wc.cbClsExtra, 0, 1024);
    cls->window_extra = std::clamp(wc.cbWndExtra, 0, 1024);
    cls->system = system;
    state().classes.emplace(key, std::move(cls));
    // The platform returns an atom; any non-zero value tells success.
    return static_cast<ATOM>(0xC000 + state().classes.size());
}

void register_system_class(LPCSTR name, WNDPROCFN proc, LPCSTR cursor, int stock_brush) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(HINSTANCE(), cursor);
    if (stock_brush >= 0) wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(stock_brush));
    register_class(wc, true);
}

}  // namespace win16::user

using namespace win16::user;

ATOM RegisterClass(const WNDCLASS FAR* wc) { return wc ? register_class(*wc, false) : 0; }

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    auto cls = find_class(className);
    if (!cls || cls->system) return FALSE;
    // A window being destroyed still counts until DestroyWindow takes it out of the table, so its
    // class cannot be unregistered from within its WM_NCDESTROY.
    for (auto& [value, w] : state().windows)
        if (w->cls == cls) return FALSE;  // still in use
    state().classes.erase(lower(className));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, LPWNDCLASS out) {
    auto cls = find_class(className);
    if (!cls || !out) return FALSE;
    out->style = cls->style;
    out->lpfnWndProc = cls->proc;
    out->cbClsExtra = cls->class_extra;
    out->cbWndExtra = cls->window_extra;
    out->hInstance = cls->instance;
    out->hIcon = cls->icon;
    out->hCursor = cls->cursor;
    out->hbrBackground = cls->background;
    // Both names point into the class's own strings and hold while the class lives. With neither
    // menu name nor id, MAKEINTRESOURCE(0) gives a null pointer.
    out->lpszMenuName = cls->menu_name.empty() ? MAKEINTRESOURCE(cls->menu_id) : cls->menu_name.c_str();
    out->lpszClassName = cls->name.c_str();
    return TRUE;
}
