// Menu objects and the calls that build, query and change them.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "kernel/resource_lookup.h"
#include "core/system.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// The table in the shared state owns the menu; callers hold only the handle and look the object up
// when they need it.
HMENU new_menu(bool popup) {
    auto m = std::make_unique<Menu>();
    m->is_popup = popup;
    return HMENU(state().menus.add(std::move(m)));
}

HMENU build(const res::MenuItem* items, uint16_t count, bool popup, int depth) {
    HMENU h = new_menu(popup);
    // Levels 0 to 16 are filled; a menu nested deeper is created but left empty.
    if (!h || depth > 16) return h;
    for (uint16_t i = 0; i < count; ++i) {
        const res::MenuItem& src = items[i];
        MenuItem item;
        item.flags = src.flags;
        item.id = src.id;
        if (src.text) item.text = src.text;
        if (src.flags & MF_POPUP) item.popup = build(src.items, src.count, true, depth + 1);
        // A resource item with neither text nor a popup is a separator, whether or not its flags
        // say so.
        if (!src.text && !(src.flags & MF_POPUP)) item.flags |= MF_SEPARATOR;
        // The menu is looked up only now, after a nested build may have added to the same table,
        // so no pointer is held across it.
        menu(h)->items.push_back(std::move(item));
    }
    return h;
}

// The item a command or position names; by command the search goes into every popup.
std::pair<Menu*, size_t> find_item(HMENU h, UINT id, UINT flags, int depth = 0) {
    Menu* m = menu(h);
    if (!m || depth > 16) return {nullptr, 0};
    // A position counts within this menu only; an index past the end finds nothing, and popups are
    // not entered.
    if (flags & MF_BYPOSITION) {
        if (id < m->items.size()) return {m, id};
        return {nullptr, 0};
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& item = m->items[i];
        // An item that opens a popup is searched through but does not match by its own id. The
        // returned menu is the one that holds the item, which may be a nested popup.
        if (item.popup) {
            auto found = find_item(item.popup, id, flags, depth + 1);
            if (found.first) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return {m, i};
        }
    }
    return {nullptr, 0};
}

// The menu leaves the table before its popups are visited, so one that can be reached twice is no
// longer found the second time.
void destroy_menu(HMENU h, int depth) {
    auto m = state().menus.take(h.value);
    if (!m || depth > 16) return;
    for (auto& item : m->items)
        if (item.popup) destroy_menu(item.popup, depth + 1);
}

}  // namespace

// Finds the first item whose marked letter equals ch, ignoring case, or gives -1. A doubled
// ampersand is literal text: "Save && E&xit" skips the pair and answers to x.
int menu_mnemonic_index(HMENU h, char ch) {
    Menu* m = menu(h);
    if (!m || !ch) return -1;
    int want = std::tolower(static_cast<unsigned char>(ch));
    for (size_t i = 0; i < m->items.size(); ++i) {
        const std::string& t = m->items[i].text;
        // Written as k + 1 < size so that empty text and a trailing ampersand are passed over
        // without reading beyond the end.
        for (size_t k = 0; k + 1 < t.size(); ++k) {
            if (t[k] != '&') continue;
            if (t[k + 1] == '&') {
                ++k;
                continue;
            }
            if (std::tolower(static_cast<unsigned char>(t[k + 1])) == want) return static_cast<int>(i);
            // Only the first marked letter of an item counts.
            break;
        }
    }
    return -1;
}

// Builds a fresh popup on each call to match the window's present state, so whoever receives the
// handle has to destroy it.
HMENU system_menu_for(Window& w) {
    HMENU h = new_menu(true);
    Menu* m = menu(h);
    m->is_system = true;
    bool thick = w.style & WS_THICKFRAME;
    auto add = [&](const char* text, UINT id, bool enabled) {
        m->items.push_back(MenuItem{text, id, static_cast<UINT>(enabled ? 0 : MF_GRAYED), HMENU(), Rect{}});
    };
    auto separator = [&] { m->items.push_back(MenuItem{"", 0, MF_SEPARATOR, HMENU(), Rect{}}); };
    // The full list is for sizable top-level windows with a minimize or maximize box; the rest get
    // Move and Close. For a maximized window Restore is enabled while Move, Size and Maximize are
    // grayed.
    if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX) && !w.is_child() && thick) {
        add("&Restore", SC_RESTORE, w.maximized || w.minimized);
        add("&Move", SC_MOVE, !w.maximized);
        add("&Size", SC_SIZE, !w.maximized && !w.minimized);
        add("Mi&nimize", SC_MINIMIZE, !w.minimized && (w.style & WS_MINIMIZEBOX));
        add("Ma&ximize", SC_MAXIMIZE, !w.maximized && (w.style & WS_MAXIMIZEBOX));
        separator();
        add("&Close\tAlt+F4", SC_CLOSE, true);
        separator();
        add("S&witch To...\tCtrl+Esc", SC_TASKLIST, false);
    } else {
        add("&Move", SC_MOVE, true);
        add("&Close\tAlt+F4", SC_CLOSE, true);
    }
    return h;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    const res::Resource* r = find_resource(win16_program_module, res::Type::Menu, name);
    if (!r || !r->data) return HMENU();
    auto* def = static_cast<const res::Menu*>(r->data);
    return build(def->items, def->count, false, 0);
}

HMENU CreateMenu() { return new_menu(false); }
HMENU CreatePopupMenu() { return new_menu(true); }

// Takes the nested popups along, so their handles end with it. A window whose menu field holds the
// handle is not updated.
BOOL DestroyMenu(HMENU h) {
    if (!menu(h)) return FALSE;
    destroy_menu(h, 0);
    return TRUE;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT id, LPCSTR text) {
    Menu* m = menu(h);
    if (!m) return FALSE;
    MenuItem item;
    item.flags = flags & ~MF_POPUP;
    // With MF_POPUP the id argument carries the handle of the popup, so the item gets no command
    // id.
    if (flags & MF_POPUP) {
        item.flags |= MF_POPUP;
        item.popup = HMENU(static_cast<WORD>(id));
    } else {
        item.id = id;
    }
    // Text is cut at 1024 characters; a separator or a null pointer leaves it empty.
    if (!(flags & MF_SEPARATOR) && text) item.text.assign(text, strnlen(text, 1024));
    m->items.push_back(std::move(item));
    return TRUE;
}

HMENU GetSubMenu(HMENU h, int pos) {
    Menu* m = menu(h);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return HMENU();
    return m->items[static_cast<size_t>(pos)].popup;
}

int GetMenuItemCount(HMENU h) {
    Menu* m = menu(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
    Menu* m = menu(h);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return static_cast<UINT>(-1);
    const MenuItem& item = m->items[static_cast<size_t>(pos)];
    // An item that opens a popup has no command, and gives the same -1 as a position out of range.
    return item.popup ? static_cast<UINT>(-1) : item.id;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
    auto [m, i] = find_item(h, id, flags);
    if (!m) return static_cast<UINT>(-1);
    const MenuItem& item = m->items[i];
    UINT state = item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_HELP);
    if (item.popup) {
        Menu* sub = menu(item.popup);
        // For a popup the item count goes above the low byte: three plain entries give 0x0300 with
        // MF_POPUP added. A popup that no longer exists counts as 0.
        state |= MF_POPUP | static_cast<UINT>((sub ? sub->items.size() : 0) << 8);
    }
    // The highlight is kept as an index in the menu that holds the item, not among the item's
    // flags.
    if (static_cast<int>(i) == m->hilite) state |= MF_HILITE;
    return state;
}

int GetMenuString(HMENU h, UINT id, LPSTR buffer, int max, UINT flags) {
    auto [m, i] = find_item(h, id, flags);
    if (!m || !buffer || max <= 0) return 0;
    const std::string& t = m->items[i].text;
    // One place is kept for the terminator, which the result does not count: "&Open" with max 5
    // copies "&Ope" and returns 4.
    size_t n = std::min(t.size(), static_cast<size_t>(max - 1));
    std::copy_n(t.data(), n, buffer);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Returns the earlier gray and disabled bits, or -1 if the item is not found. Passing neither bit
// enables the item. Nothing is redrawn here; a change on the bar shows after DrawMenuBar.
BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
    auto [m, i] = find_item(h, id, enable & MF_BYPOSITION);
    if (!m) return -1;
    MenuItem& item = m->items[i];
    UINT old = item.flags & (MF_GRAYED | MF_DISABLED);
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

BOOL CheckMenuItem(HMENU h, UINT id, UINT check) {
    auto [m, i] = find_item(h, id, check & MF_BYPOSITION);
    if (!m) return -1;
    MenuItem& item = m->items[i];
    UINT old = item.flags & MF_CHECKED;
    // Only the check bit is replaced, so graying and the other flags survive.
    item.flags = (item.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return static_cast<BOOL>(old);
}

HMENU GetMenu(HWND hwnd) {
    Window* w = window(hwnd);
    // A child window reports no menu, whatever its menu field holds.
    return (w && !w->is_child()) ? w->menu : HMENU();
}

// The former menu is neither returned nor destroyed; its handle stays with the caller, who should
// fetch it first if it is still needed.
BOOL SetMenu(HWND hwnd, HMENU h) {
    Window* w = window(hwnd);
    if (!w || w->is_child()) return FALSE;
    w->menu = h;
    // Kept from before the recalculation, because a bar that appears or goes changes the client
    // area, and WM_SIZE is sent only if it did.
    Rect old = w->client;
    compute_client_rect(*w);
    invalidate_all(*w);
    if (old != w->client)
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->client.width(), w->client.height()));
    return TRUE;
}

void DrawMenuBar(HWND hwnd) {
    Window* w = window(hwnd);
    // Repaints the frame at once, and only for a window that can really be seen.
    if (w && really_visible(*w)) paint_frame(*w);
}

HMENU GetSystemMenu(HWND, BOOL) { return HMENU(); }
