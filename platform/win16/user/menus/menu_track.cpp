// The modal loop that runs while a menu is open: the menu bar with its dropdowns, or a window's
// system menu. It owns the pointer until a choice is made or the menu is cancelled.
#include <algorithm>
#include <cctype>

#include "core/system.h"
#include "user/menus/menu_layout.h"
#include "user/monitors.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// One open popup. The tracker keeps them outermost first, so the back of the list is the popup the
// keyboard works in.
struct Level {
    HMENU menu;
    HWND window;
};

// One object serves one tracking session: a run method opens the first level, loop() feeds input
// to on_mouse and on_key until done_ is set, and the choice is posted once the popups are gone.
class MenuTracker {
public:
    MenuTracker(HWND owner, HMENU bar, bool keyboard) : owner_(owner), bar_(bar), keyboard_(keyboard) {}
    ~MenuTracker() { close_levels(0); }

    void run_bar(int item);
    void run_system_menu();

private:
    // Levels
    void open_popup(HMENU menu, Point at, bool select_first);
    void close_levels(size_t keep);
    void open_bar_item(int item, bool select_first);
    void select_bar(int item);
    void select_in_level(size_t level, int item);
    void repaint_level(size_t level);

    // The loop
    void loop();
    void on_mouse(const MSG& msg);
    void on_key(const MSG& msg);
    void move_in_level(int direction);
    void choose(const MenuItem& item, bool system);
    void activate_item(size_t level, int index, bool by_keyboard);
    bool hit_levels(Point p, size_t& level, int& index);

    HWND owner_;
    HMENU bar_;
    // Follows the latest key or button press. While it is true and nothing is open, moving the
    // pointer over the bar opens no dropdown.
    bool keyboard_;
    // -1 means no bar item is selected, which is also the state throughout a system menu.
    int bar_sel_ = -1;
    std::vector<Level> levels_;
    bool done_ = false;
    bool button_went_down_ = false;
    // Stays empty when the menu is cancelled or a greyed item is picked, and then no command is
    // posted.
    std::optional<std::pair<UINT, bool>> chosen_;  // command and whether it is a system command
    HMENU system_menu_;
};

Menu* menu_of(HMENU h) { return menu(h); }

// Item rects on the bar are relative to the window. With the window at (100, 50) and an item with
// left 8 and bottom 40, the dropdown opens at (108, 91).
Point screen_of_bar_item(HWND owner, const MenuItem& item) {
    Window* w = window(owner);
    Point o = window_origin_on_screen(*w);
    return Point{o.x + item.rect.left, o.y + item.rect.bottom + 1};
}

void MenuTracker::open_popup(HMENU h, Point at, bool select_first) {
    Menu* m = menu_of(h);
    if (!m) return;
    bool system = m->is_system;
    // The position of the item this popup hangs from: the highlighted item of the innermost open
    // popup, or the selected bar item when none is open. Callers must set that highlight first.
    int index = 0;
    if (!levels_.empty()) {
        Menu* parent = menu_of(levels_.back().menu);
        index = parent ? parent->hilite : 0;
    } else {
        index = bar_sel_;
    }
    SendMessage(owner_, WM_INITMENUPOPUP, h.value, MAKELPARAM(index, system ? 1 : 0));
    // The owner may have changed or destroyed the menu while handling the message, so the pointer
    // is fetched again.
    m = menu_of(h);
    if (!m) return;
    m->hilite = -1;
    // This also sets the item rects used by hit testing, so it has to follow the message in which
    // the owner may edit the items.
    Point size = popup_size(h);
    // On the monitor where it opens, whole.
    const Rect placed = keep_inside(Rect{at.x, at.y, at.x + size.x, at.y + size.y},
                                    monitor_of(Rect{at.x, at.y, at.x + 1, at.y + 1}));
    at.x = placed.left;
    at.y = placed.top;
    HWND popup = CreateWindow("#32768", "", WS_POPUP, at.x, at.y, size.x, size.y, owner_, HMENU(),
                              HINSTANCE(), nullptr);
    if (!popup) return;
    // Must be set before the window is shown and updated, because the paint handler draws nothing
    // without it.
    window(popup)->popup_menu = h;
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    UpdateWindow(popup);
    levels_.push_back(Level{h, popup});
    // The highlight was reset to -1, so one step forward lands on the first item that is not a
    // separator. The level must already be on the list, as the move acts on the last one.
    if (select_first) move_in_level(+1);
}

// The argument is the number of levels that stay, not an index: 0 closes all of them, and level +
// 1 closes what hangs below that level.
void MenuTracker::close_levels(size_t keep) {
    while (levels_.size() > keep) {
        Level l = levels_.back();
        // Taken off the list before its window is destroyed, so the list does not hold a dead
        // window while the destruction runs.
        levels_.pop_back();
        if (Menu* m = menu_of(l.menu)) m->hilite = -1;
        DestroyWindow(l.window);
    }
}

void MenuTracker::repaint_level(size_t level) {
    if (level >= levels_.size()) return;
    InvalidateRect(levels_[level].window, nullptr, FALSE);
    UpdateWindow(levels_[level].window);
}

// The selection is kept twice: here for the tracker's decisions and in the shared state that the
// bar's painting reads. Change it through this method so the two agree.
void MenuTracker::select_bar(int item) {
    bar_sel_ = item;
    menu_bar_tracking().window = owner_;
    menu_bar_tracking().hilite = item;
    DrawMenuBar(owner_);
}

void MenuTracker::open_bar_item(int item, bool select_first) {
    // With the levels gone and the bar item selected, open_popup reports the right position to the
    // owner. A greyed item, or one without a dropdown, still gets the highlight but opens nothing.
    close_levels(0);
    select_bar(item);
    Menu* bar = menu_of(bar_);
    if (!bar || item < 0 || static_cast<size_t>(item) >= bar->items.size()) return;
    const MenuItem& it = bar->items[static_cast<size_t>(item)];
    if (it.popup && !(it.flags & (MF_GRAYED | MF_DISABLED)))
        open_popup(it.popup, screen_of_bar_item(owner_, it), select_first);
}

// Deeper popups close even when the highlight stays where it is. An item of -1 clears the
// highlight and sends no WM_MENUSELECT.
void MenuTracker::select_in_level(size_t level, int item) {
    if (level >= levels_.size()) return;
    close_levels(level + 1);
    Menu* m = menu_of(levels_[level].menu);
    if (!m || m->hilite == item) return;
    m->hilite = item;
    repaint_level(level);
    if (item >= 0) {
        const MenuItem& it = m->items[static_cast<size_t>(item)];
        // A submenu is reported by its menu handle, a plain item by its command id.
        SendMessage(owner_, WM_MENUSELECT, it.popup ? it.popup.value : static_cast<WPARAM>(it.id),
                    MAKELPARAM(it.flags, levels_[level].menu.value));
    }
}

// Acts on the innermost popup and wraps at both ends. Greyed items can be highlighted; separators
// are passed over.
void MenuTracker::move_in_level(int direction) {
    if (levels_.empty()) return;
    size_t level = levels_.size() - 1;
    Menu* m = menu_of(levels_[level].menu);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    int i = m->hilite;
    // At most n steps, so a menu made up of separators cannot loop for ever.
    for (int step = 0; step < n; ++step) {
        // With 5 items, down from 4 gives (4 + 1 + 5) % 5 = 0 and up from 0 gives (0 - 1 + 5) % 5
        // = 4. With no highlight it starts at the end the direction comes from.
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (!(m->items[static_cast<size_t>(i)].flags & MF_SEPARATOR)) break;
    }
    select_in_level(level, i);
}

// Ends the tracking in either case, but a greyed or disabled item leaves no command behind. The
// command itself is posted by loop() after the cleanup.
void MenuTracker::choose(const MenuItem& item, bool system) {
    done_ = true;
    if (item.flags & (MF_GRAYED | MF_DISABLED)) return;
    chosen_ = std::make_pair(item.id, system);
}

// Opens a submenu or chooses a command. Separators and greyed submenus leave the menu open, while
// a greyed command closes it through choose().
void MenuTracker::activate_item(size_t level, int index, bool by_keyboard) {
    Menu* m = menu_of(levels_[level].menu);
    if (!m || index < 0) return;
    const MenuItem& item = m->items[static_cast<size_t>(index)];
    if (item.flags & MF_SEPARATOR) return;
    if (item.popup) {
        if (item.flags & (MF_GRAYED | MF_DISABLED)) return;
        // Closes anything deeper and sets the highlight, so that open_popup finds this menu as the
        // parent and this item as the position.
        select_in_level(level, index);
        Window* w = window(levels_[level].window);
        Point o = window_origin_on_screen(*w);
        // The submenu starts two pixels inside the item's right edge, level with its top. Its
        // first item is selected only when it was opened from the keyboard.
        open_popup(item.popup, Point{o.x + item.rect.right - 2, o.y + item.rect.top}, by_keyboard);
        return;
    }
    choose(item, m->is_system);
}

// Searches from the innermost popup outwards, since a later popup can overlap its parent. A point
// on a popup but on no item returns true with index -1.
bool MenuTracker::hit_levels(Point p, size_t& level, int& index) {
    for (size_t l = levels_.size(); l-- > 0;) {
        Window* w = window(levels_[l].window);
        if (!w) continue;
        Point o = window_origin_on_screen(*w);
        Rect r{o.x, o.y, o.x + w->rect.width(), o.y + w->rect.height()};
        if (!r.contains(p)) continue;
        level = l;
        index = -1;
        Menu* m = menu_of(levels_[l].menu);
        for (size_t i = 0; m && i < m->items.size(); ++i)
            if (offset(m->items[i].rect, o.x, o.y).contains(p)) index = static_cast<int>(i);
        return true;
    }
    return false;
}

void MenuTracker::on_mouse(const MSG& msg) {
    Point p{msg.pt.x, msg.pt.y};
    size_t level = 0;
    int index = -1;
    bool in_popup = hit_levels(p, level, index);
    int bar_item = -1;
    // The bar counts only where no popup covers it. A system menu has no bar handle and skips
    // this.
    if (!in_popup && bar_) {
        Window* w = window(owner_);
        if (w && hit_test(*w, p) == HTMENU) bar_item = menu_item_at_bar(*w, p);
    }
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (in_popup) {
            if (index >= 0) {
                Menu* m = menu_of(levels_[level].menu);
                const MenuItem& item = m->items[static_cast<size_t>(index)];
                select_in_level(level, index);
                // Resting on an item with a submenu opens it without a click. The selection above
                // has closed anything deeper, so the new popup goes directly below this level.
                if (item.popup && !(item.flags & (MF_GRAYED | MF_DISABLED)) && levels_.size() == level + 1)
                    activate_item(level, index, false);
            } else {
                select_in_level(level, -1);
            }
        } else if (bar_item >= 0 && bar_item != bar_sel_ && (!levels_.empty() || button_went_down_ || !keyboard_)) {
            open_bar_item(bar_item, false);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        button_went_down_ = true;
        keyboard_ = false;
        if (in_popup) {
            if (index >= 0) select_in_level(level, index);
        } else if (bar_item >= 0) {
            // A press on the title whose dropdown is already open leaves it as it is.
            if (bar_item != bar_sel_ || levels_.empty()) open_bar_item(bar_item, false);
        } else {
            done_ = true;  // a press outside every menu cancels
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // A release over neither an item nor the selected title does nothing, so a menu opened by
        // a click stays open after the button comes up.
        if (in_popup && index >= 0) {
            activate_item(level, index, false);
        } else if (bar_item >= 0 && bar_item == bar_sel_) {
            Menu* bar = menu_of(bar_);
            const MenuItem& item = bar->items[static_cast<size_t>(bar_item)];
            // A bar item without a dropdown is chosen on release, and only if the release is over
            // the item that is selected.
            if (!item.popup) choose(item, false);
        }
        break;
    default: break;
    }
}

void MenuTracker::on_key(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    keyboard_ = true;
    Menu* bar = menu_of(bar_);
    int bar_count = bar ? static_cast<int>(bar->items.size()) : 0;
    switch (msg.wParam) {
    case VK_ESCAPE:
        // Escape goes back one step at a time: submenu to parent, then dropdown to its highlighted
        // title, then out. Without a bar, the last popup ends the tracking.
        if (levels_.size() > 1 || (levels_.size() == 1 && bar_)) close_levels(levels_.size() - 1);
        else done_ = true;
        if (bar_ && levels_.empty() && bar_sel_ < 0) done_ = true;
        return;
    case VK_MENU:
    case VK_F10: done_ = true; return;
    case VK_LEFT:
        if (levels_.size() > 1) close_levels(levels_.size() - 1);
        else if (bar_count) open_bar_item((bar_sel_ - 1 + bar_count) % bar_count, !levels_.empty());
        else done_ = true;
        return;
    case VK_RIGHT: {
        if (!levels_.empty()) {
            Menu* m = menu_of(levels_.back().menu);
            // An item with a submenu takes the key for itself; otherwise it moves on to the next
            // bar title.
            if (m && m->hilite >= 0 && m->items[static_cast<size_t>(m->hilite)].popup) {
                activate_item(levels_.size() - 1, m->hilite, true);
                return;
            }
        }
        if (bar_count) open_bar_item((bar_sel_ + 1) % bar_count, !levels_.empty());
        else done_ = true;
        return;
    }
    case VK_UP:
    case VK_DOWN:
        // On a title with no dropdown open, both arrows open it with its first item selected.
        if (levels_.empty() && bar_sel_ >= 0) open_bar_item(bar_sel_, true);
        else move_in_level(msg.wParam == VK_DOWN ? +1 : -1);
        return;
    case VK_RETURN:
        if (levels_.empty()) {
            if (bar && bar_sel_ >= 0) {
                const MenuItem& item = bar->items[static_cast<size_t>(bar_sel_)];
                if (item.popup) open_bar_item(bar_sel_, true);
                else choose(item, false);
            }
        } else {
            Menu* m = menu_of(levels_.back().menu);
            if (m && m->hilite >= 0) activate_item(levels_.size() - 1, m->hilite, true);
            else done_ = true;
        }
        return;
    default: break;
    }
    // A letter: the item whose mnemonic it is.
    char ch = static_cast<char>((msg.lParam >> 16) & 0xFF);
    // Digits pass as well as letters. The cast keeps a negative char away from isalnum, where it
    // would be undefined.
    if (!std::isalnum(static_cast<unsigned char>(ch))) return;
    if (levels_.empty()) {
        int index = menu_mnemonic_index(bar_, ch);
        if (index < 0) {
            MessageBeep(0);
            return;
        }
        const MenuItem& item = bar->items[static_cast<size_t>(index)];
        if (item.popup) open_bar_item(index, true);
        else {
            select_bar(index);
            choose(item, false);
        }
        return;
    }
    // Only the innermost popup's mnemonics are tried. With no match the menu beeps and stays open.
    int index = menu_mnemonic_index(levels_.back().menu, ch);
    if (index < 0) MessageBeep(0);
    else activate_item(levels_.size() - 1, index, true);
}

void MenuTracker::loop() {
    // Makes track_menu_bar and track_system_menu refuse a second session if a dispatched message
    // asks for one.
    menu_bar_tracking().active = true;
    SetCapture(owner_);
    MSG msg;
    // A dispatched message may destroy the owner, so it is looked up again on each pass.
    while (!done_ && window(owner_)) {
        if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // Removing WM_QUIT cleared the pending quit, so it is posted again for the program's
            // own loop. The menu closes without a command.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Mouse and key messages end here and reach no window. Painting, timers and the rest are
        // dispatched, so the program keeps running behind the menu.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) on_mouse(msg);
        else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) on_key(msg);
        else DispatchMessage(&msg);
    }
    if (GetCapture() == owner_) ReleaseCapture();
    close_levels(0);
    // Reset before the bar is redrawn, so it paints without a highlight, and before the command is
    // posted, so its handler may open a menu again.
    menu_bar_tracking() = MenuBarTracking{};
    if (window(owner_)) DrawMenuBar(owner_);
    // Flags of 0xFFFF with no menu handle tell the owner that the menu has closed.
    SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    // Checked again because the message just sent may have destroyed the owner. The command is
    // posted, not sent, so it runs after tracking has ended.
    if (chosen_ && window(owner_)) {
        if (chosen_->second) PostMessage(owner_, WM_SYSCOMMAND, static_cast<WPARAM>(chosen_->first), 0);
        else PostMessage(owner_, WM_COMMAND, static_cast<WPARAM>(chosen_->first), 0);
    }
}

void MenuTracker::run_bar(int item) {
    SendMessage(owner_, WM_INITMENU, bar_.value, 0);
    if (!window(owner_)) return;
    if (item >= 0) {
        Menu* bar = menu_of(bar_);
        const MenuItem& it = bar->items[static_cast<size_t>(item)];
        // From the keyboard, a plain bar item is chosen at once: done_ is set before loop(), which
        // then goes straight to the cleanup and the post. With the mouse the choice waits for the
        // release.
        if (!it.popup && keyboard_) {
            select_bar(item);
            choose(it, false);
        } else {
            open_bar_item(item, keyboard_);
        }
    } else {
        // With no item given, the first title is highlighted and no dropdown opens.
        select_bar(0);
    }
    loop();
}

void MenuTracker::run_system_menu() {
    Window* w = window(owner_);
    if (!w) return;
    system_menu_ = system_menu_for(*w);
    SendMessage(owner_, WM_INITMENU, system_menu_.value, 0);
    // Handling WM_INITMENU may have destroyed the owner, so the old pointer is not reused. The
    // menu belongs to this method and is destroyed on this way out too.
    if ((w = window(owner_)) == nullptr) {
        DestroyMenu(system_menu_);
        return;
    }
    Point o = window_origin_on_screen(*w);
    Rect cap = caption_rect(*w);
    open_popup(system_menu_, Point{o.x + cap.left, o.y + cap.bottom + 1}, keyboard_);
    loop();
    // loop() has closed the popups by now, and the chosen id was copied, so nothing here still
    // needs the menu.
    DestroyMenu(system_menu_);
}

LRESULT CALLBACK popup_menu_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Window* w = window(hwnd);
        if (w && w->popup_menu) draw_popup(w->popup_menu, dc, Point{w->client.width(), w->client.height()});
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) return 3;  // never takes the activation
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Returns when the menu has closed. The chosen command is then still waiting in the queue, not yet
// carried out.
void track_menu_bar(HWND hwnd, int item, bool keyboard) {
    Window* w = window(hwnd);
    if (!w || !w->menu || menu_bar_tracking().active) return;
    MenuTracker tracker(hwnd, w->menu, keyboard);
    tracker.run_bar(item);
}

void track_system_menu(HWND hwnd, bool keyboard) {
    Window* w = window(hwnd);
    if (!w || !(w->style & WS_SYSMENU) || menu_bar_tracking().active) return;
    // The null bar handle is what makes the tracker ignore the bar, and Left and Right end the
    // session when there is no submenu to leave or enter.
    MenuTracker tracker(hwnd, HMENU(), keyboard);
    tracker.run_system_menu();
}

void register_popup_menu_class() {
    register_system_class("#32768", popup_menu_proc, IDC_ARROW);
}

}  // namespace win16::user
