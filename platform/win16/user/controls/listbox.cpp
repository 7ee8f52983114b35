// The LISTBOX control, single selection: items of one height (the font's, or the owner's answer
// to WM_MEASUREITEM for LBS_OWNERDRAWFIXED), kept sorted with LBS_SORT, drawn by the control or,
// owner-drawn, by the owner on WM_DRAWITEM. The selection follows clicks, drags, the arrow keys,
// Home, End, Page Up, Page Down and typed first letters; with LBS_NOTIFY the parent hears
// LBN_SELCHANGE and LBN_DBLCLK (a second press on the same item within 500 ms of the driver's
// clock). A list longer than the box shows the window's own vertical scroll bar (WS_VSCROLL).
//
// The class "ComboLBox" is the same list as the drop-down part of a combo box: a hidden popup
// made by the combo box, which passes its own handle as the creation parameter. Such a list
// tells the combo box instead of a parent, and owner-drawing goes through the combo box too.
//
// Changes invalidate the control and it paints when the message loop gets to it: a program
// filling a list with thousands of items pays for one paint, not one per item.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "user/controls/button_look.h"
#include "user/controls/control_classes.h"

namespace win16::user {
namespace {

constexpr int kMaxItems = 0x7FFF;         // indexes travel as 16-bit signed numbers
constexpr size_t kMaxText = 0xFFFE;       // an item's text, as long as a 16-bit length allows
constexpr uint64_t kDoubleClickMs = 500;
constexpr int kTextMargin = 2;
constexpr int kMaxItemHeight = 255;
constexpr const char* kComboListClass = "ComboLBox";

struct Item {
    std::string text;
    DWORD data = 0;
};

struct ListState {
    std::vector<Item> items;
    int selected = -1;
    int top = 0;                  // the first item shown
    int item_height = 0;          // pixels; 0 until the font is known
    bool measured = false;        // the owner or LB_SETITEMHEIGHT gave the height
    HFONT font;
    bool focused = false;
    bool tracking = false;        // the left button is held since a press on an item
    int last_click_item = -1;
    uint64_t last_click_time = 0;
    HWND combo;                   // the combo box whose drop-down this is
    bool scrolls = false;         // made with WS_VSCROLL
    int scroll_max = 0;           // the range last given to the scroll bar
};

LRESULT CALLBACK listbox_proc(HWND, UINT, WPARAM, LPARAM);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool owner_drawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool has_strings(DWORD style) { return !owner_drawn(style) || (style & LBS_HASSTRINGS); }
int count_of(const ListState& st) { return static_cast<int>(st.items.size()); }

int font_height(HFONT font) {
    HDC dc = CreateCompatibleDC(HDC());
    select_control_font(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    return std::max<int>(1, tm.tmHeight);
}

int item_height(ListState& st) {
    if (st.item_height <= 0) st.item_height = font_height(st.font);
    return st.item_height;
}

RECT client_of(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc;
}

// Whole items that fit in the box (at least one, so that paging always moves).
int page_of(HWND hwnd, ListState& st) { return std::max(1, client_of(hwnd).bottom / item_height(st)); }

int max_top(HWND hwnd, ListState& st) { return std::max(0, count_of(st) - page_of(hwnd, st)); }

// Where the control's messages go: the parent, or the combo box of a drop-down list.
HWND owner_of(HWND hwnd, const ListState& st) { return st.combo ? st.combo : GetParent(hwnd); }

void invalidate_list(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The bar shows exactly when the items do not all fit. Its frame is painted with the next
// WM_PAINT rather than at once, so that adding many items stays cheap.
void update_scroll_bar(HWND hwnd, ListState& st) {
    if (!st.scrolls) return;
    int range = max_top(hwnd, st);
    if (range != st.scroll_max) {
        st.scroll_max = range;
        SetScrollRange(hwnd, SB_VERT, 0, range, FALSE);
    }
    if (!IsWindow(hwnd)) return;
    SetScrollPos(hwnd, SB_VERT, st.top, FALSE);
    if (Window* w = window(hwnd)) w->frame_pending = true;
    invalidate_list(hwnd);
}

void set_top(HWND hwnd, ListState& st, int top) {
    top = std::clamp(top, 0, max_top(hwnd, st));
    if (top == st.top) return;
    st.top = top;
    update_scroll_bar(hwnd, st);
    invalidate_list(hwnd);
}

void ensure_visible(HWND hwnd, ListState& st, int index) {
    if (index < 0) return;
    int page = page_of(hwnd, st);
    if (index < st.top) set_top(hwnd, st, index);
    else if (index >= st.top + page) set_top(hwnd, st, index - page + 1);
}

void notify(HWND hwnd, const ListState& st, WORD code) {
    bool selection_news = code == LBN_SELCHANGE || code == LBN_DBLCLK;
    if (st.combo) {
        SendMessage(st.combo, WM_COMMAND, 0, MAKELPARAM(hwnd.value, code));
        return;
    }
    if (selection_news && !(style_of(hwnd) & LBS_NOTIFY)) return;
    notify_parent(hwnd, code);
}

// Makes index the selection (-1: none). Returns whether it changed; the parent hears of a change
// only when tell is set (the user's doing, not the program's).
bool select(HWND hwnd, ListState& st, int index, bool tell) {
    if (index < -1 || index >= count_of(st)) index = -1;
    ensure_visible(hwnd, st, index);
    if (index == st.selected) return false;
    st.selected = index;
    invalidate_list(hwnd);
    if (tell) notify(hwnd, st, LBN_SELCHANGE);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The items

std::string text_from(LPARAM lParam) {
    auto text = reinterpret_cast<LPCSTR>(lParam);
    return text ? std::string(text, strnlen(text, kMaxText)) : std::string();
}

int sorted_position(const ListState& st, const std::string& text) {
    auto at = std::upper_bound(st.items.begin(), st.items.end(), text, [](const std::string& t, const Item& item) {
        return lstrcmpi(t.c_str(), item.text.c_str()) < 0;
    });
    return static_cast<int>(at - st.items.begin());
}

// LB_ADDSTRING (index -1: by the sort order, or at the end) and LB_INSERTSTRING (at index, -1 the
// end, never sorted). Without strings the value is the item's data.
LRESULT insert_item(HWND hwnd, ListState& st, int index, LPARAM lParam, bool sort) {
    DWORD style = style_of(hwnd);
    if (count_of(st) >= kMaxItems) {
        notify(hwnd, st, static_cast<WORD>(LBN_ERRSPACE));
        return LB_ERRSPACE;
    }
    Item item;
    if (has_strings(style)) item.text = text_from(lParam);
    else item.data = static_cast<DWORD>(lParam);
    if (sort) index = (style & LBS_SORT) && has_strings(style) ? sorted_position(st, item.text) : count_of(st);
    else if (index == -1) index = count_of(st);
    if (index < 0 || index > count_of(st)) return LB_ERR;
    st.items.insert(st.items.begin() + index, std::move(item));
    if (st.selected >= index) ++st.selected;
    update_scroll_bar(hwnd, st);
    invalidate_list(hwnd);
    return index;
}

LRESULT delete_item(HWND hwnd, ListState& st, int index) {
    if (index < 0 || index >= count_of(st)) return LB_ERR;
    st.items.erase(st.items.begin() + index);
    if (st.selected == index) st.selected = -1;
    else if (st.selected > index) --st.selected;
    st.last_click_item = -1;
    st.top = std::min(st.top, max_top(hwnd, st));
    update_scroll_bar(hwnd, st);
    invalidate_list(hwnd);
    return count_of(st);
}

void reset(HWND hwnd, ListState& st) {
    st.items.clear();
    st.selected = -1;
    st.top = 0;
    st.last_click_item = -1;
    update_scroll_bar(hwnd, st);
    invalidate_list(hwnd);
}

// LB_FINDSTRING and LB_FINDSTRINGEXACT: the first item after start (-1: from the first),
// going round to the start, whose text begins with (or equals) the text, without regard to
// case. Without strings the items' data are compared with the value.
LRESULT find_item(HWND hwnd, const ListState& st, int start, LPARAM lParam, bool exact) {
    int n = count_of(st);
    if (n == 0) return LB_ERR;
    bool strings = has_strings(style_of(hwnd));
    std::string wanted = strings ? text_from(lParam) : std::string();
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        int i = (start + step) % n;
        const Item& item = st.items[static_cast<size_t>(i)];
        if (!strings) {
            if (item.data == static_cast<DWORD>(lParam)) return i;
            continue;
        }
        std::string candidate = exact ? item.text : item.text.substr(0, wanted.size());
        if (lstrcmpi(candidate.c_str(), wanted.c_str()) == 0) return i;
    }
    return LB_ERR;
}

LRESULT get_text(HWND hwnd, const ListState& st, int index, LPARAM lParam) {
    if (index < 0 || index >= count_of(st)) return LB_ERR;
    auto buffer = reinterpret_cast<LPSTR>(lParam);
    if (!buffer) return LB_ERR;
    const Item& item = st.items[static_cast<size_t>(index)];
    if (!has_strings(style_of(hwnd))) {
        std::memcpy(buffer, &item.data, sizeof item.data);
        return sizeof item.data;
    }
    // The caller sized the buffer with LB_GETTEXTLEN, as the platform requires.
    std::memcpy(buffer, item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

RECT item_rect(HWND hwnd, ListState& st, int index) {
    int h = item_height(st);
    RECT rc;
    SetRect(&rc, 0, (index - st.top) * h, client_of(hwnd).right, (index - st.top + 1) * h);
    return rc;
}

// The item under a point of the client area, -1 when none is there.
int item_at(HWND hwnd, ListState& st, int y) {
    if (y < 0 || y >= client_of(hwnd).bottom) return -1;
    int index = st.top + y / item_height(st);
    return index < count_of(st) ? index : -1;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void draw_text_item(HWND hwnd, HDC dc, const RECT& rc, const Item& item, bool selected, HBRUSH background) {
    COLORREF text = GetTextColor(dc);
    if (selected) {
        HBRUSH navy = CreateSolidBrush(colours::highlight);
        FillRect(dc, &rc, navy);
        DeleteObject(navy);
        text = colours::highlight_text;
    } else {
        FillRect(dc, &rc, background);
    }
    if (!IsWindowEnabled(hwnd)) text = colours::gray_text;
    COLORREF old = SetTextColor(dc, text);
    ExtTextOut(dc, rc.left + kTextMargin, rc.top, ETO_CLIPPED, &rc, item.text.data(),
               static_cast<UINT>(std::min<size_t>(item.text.size(), 0xFFFF)), nullptr);
    SetTextColor(dc, old);
}

void draw_owner_item(HWND hwnd, const ListState& st, HDC dc, const RECT& rc, int index, HBRUSH background) {
    // The owner draws over a clean item: one that draws nothing leaves a blank line, not old pixels.
    FillRect(dc, &rc, background);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    if (index == st.selected) dis.itemState |= ODS_SELECTED;
    if (index == st.selected && st.focused) dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = st.items[static_cast<size_t>(index)].data;
    int saved = SaveDC(dc);
    SendMessage(owner_of(hwnd, st), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

void paint(HWND hwnd, ListState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client = client_of(hwnd);
    select_control_font(dc, st.font);
    HBRUSH background = control_colours(hwnd, dc, CTLCOLOR_LISTBOX);
    bool drawn_by_owner = owner_drawn(style_of(hwnd));
    int h = item_height(st);
    int y = 0;
    for (int i = st.top; i < count_of(st) && y < client.bottom && IsWindow(hwnd); ++i, y += h) {
        RECT rc;
        SetRect(&rc, 0, y, client.right, y + h);
        if (drawn_by_owner) {
            draw_owner_item(hwnd, st, dc, rc, i, background);
            continue;
        }
        draw_text_item(hwnd, dc, rc, st.items[static_cast<size_t>(i)], i == st.selected, background);
        if (i == st.selected && st.focused) draw_focus_dots(dc, rc);
    }
    RECT rest;
    SetRect(&rest, 0, y, client.right, client.bottom);
    if (rest.bottom > rest.top) FillRect(dc, &rest, background);
    // With nothing selected the focus shows where the keyboard would start.
    if (st.focused && st.selected < 0 && !drawn_by_owner) {
        RECT first;
        SetRect(&first, 0, 0, client.right, h);
        draw_focus_dots(dc, first);
    }
    EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------------------------
// The user

void key_down(HWND hwnd, ListState& st, WPARAM key) {
    int n = count_of(st);
    if (n == 0) return;
    int step = std::max(1, page_of(hwnd, st) - 1);
    int at = st.selected;
    int to = at;
    switch (key) {
    case VK_UP: to = at < 0 ? 0 : at - 1; break;
    case VK_DOWN: to = at < 0 ? 0 : at + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_PRIOR: to = at < 0 ? 0 : at - step; break;
    case VK_NEXT: to = at < 0 ? 0 : at + step; break;
    default: return;
    }
    to = std::clamp(to, 0, n - 1);
    if (!select(hwnd, st, to, true)) ensure_visible(hwnd, st, to);
}

// The lower-case form of a Windows-1252 letter, as lstrcmpi compares them.
char lower_ansi(char ch) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char>(c + 32);
    return ch;
}

// A typed character selects the next item that starts with it, going round the list.
void character(HWND hwnd, ListState& st, WPARAM wParam) {
    auto ch = static_cast<char>(wParam & 0xFF);
    if (static_cast<unsigned char>(ch) < ' ' || !has_strings(style_of(hwnd))) return;
    char wanted = lower_ansi(ch);
    int n = count_of(st);
    for (int step = 1; step <= n; ++step) {
        int i = ((st.selected < 0 ? -1 : st.selected) + step) % n;
        const std::string& text = st.items[static_cast<size_t>(i)].text;
        if (!text.empty() && lower_ansi(text[0]) == wanted) {
            if (!select(hwnd, st, i, true)) ensure_visible(hwnd, st, i);
            return;
        }
    }
}

void left_down(HWND hwnd, ListState& st, LPARAM lParam) {
    if (!st.combo && GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!IsWindow(hwnd)) return;
    }
    int index = item_at(hwnd, st, mouse_point(lParam).y);
    if (index < 0) return;
    uint64_t t = now();
    bool twice = index == st.last_click_item && t >= st.last_click_time && t - st.last_click_time <= kDoubleClickMs;
    st.tracking = true;
    SetCapture(hwnd);
    select(hwnd, st, index, true);
    if (!IsWindow(hwnd)) return;
    if (twice) {
        st.last_click_item = -1;
        notify(hwnd, st, LBN_DBLCLK);
    } else {
        st.last_click_item = index;
        st.last_click_time = t;
    }
}

// Dragging with the button held moves the selection, scrolling past either end.
void mouse_move(HWND hwnd, ListState& st, LPARAM lParam) {
    if (!st.tracking || count_of(st) == 0) return;
    int y = mouse_point(lParam).y;
    int index;
    if (y < 0) index = st.top - 1;
    else if (y >= client_of(hwnd).bottom) index = st.top + page_of(hwnd, st);
    else index = st.top + y / item_height(st);
    index = std::clamp(index, 0, count_of(st) - 1);
    select(hwnd, st, index, true);
}

void left_up(HWND hwnd, ListState& st) {
    if (!st.tracking) return;
    st.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

void scroll(HWND hwnd, ListState& st, WPARAM code, LPARAM lParam) {
    int page = page_of(hwnd, st);
    switch (code) {
    case SB_LINEUP: set_top(hwnd, st, st.top - 1); break;
    case SB_LINEDOWN: set_top(hwnd, st, st.top + 1); break;
    case SB_PAGEUP: set_top(hwnd, st, st.top - page); break;
    case SB_PAGEDOWN: set_top(hwnd, st, st.top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: set_top(hwnd, st, static_cast<int16_t>(LOWORD(lParam))); break;
    case SB_TOP: set_top(hwnd, st, 0); break;
    case SB_BOTTOM: set_top(hwnd, st, max_top(hwnd, st)); break;
    default: break;
    }
}

void set_focus(HWND hwnd, ListState& st, bool focused) {
    st.focused = focused;
    if (!focused) left_up(hwnd, st);
    invalidate_list(hwnd);
    notify(hwnd, st, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Creation

void measure_items(HWND hwnd, ListState& st) {
    st.item_height = font_height(st.font);
    if (!owner_drawn(style_of(hwnd))) return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mis.itemWidth = static_cast<UINT>(client_of(hwnd).right);
    mis.itemHeight = static_cast<UINT>(st.item_height);
    SendMessage(owner_of(hwnd, st), WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0) st.item_height = std::min<int>(mis.itemHeight, kMaxItemHeight);
    st.measured = true;
}

void create(HWND hwnd, ListState& st, LPARAM lParam) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    st.scrolls = (style_of(hwnd) & WS_VSCROLL) != 0;
    char name[16] = "";
    GetClassName(hwnd, name, sizeof name);
    if (cs && lstrcmpi(name, kComboListClass) == 0)
        st.combo = HWND(static_cast<WORD>(reinterpret_cast<uintptr_t>(cs->lpCreateParams)));
    measure_items(hwnd, st);
}

void set_font(HWND hwnd, ListState& st, WPARAM wParam, LPARAM lParam) {
    st.font = HFONT(static_cast<WORD>(wParam));
    if (!st.measured) st.item_height = font_height(st.font);
    st.top = std::min(st.top, max_top(hwnd, st));
    update_scroll_bar(hwnd, st);
    if (LOWORD(lParam)) repaint_now(hwnd);
}

LRESULT set_item_height(HWND hwnd, ListState& st, LPARAM lParam) {
    int h = static_cast<int16_t>(LOWORD(lParam));
    if (h <= 0 || h > kMaxItemHeight) return LB_ERR;
    st.item_height = h;
    st.measured = true;
    st.top = std::min(st.top, max_top(hwnd, st));
    update_scroll_bar(hwnd, st);
    invalidate_list(hwnd);
    return LB_OKAY;
}

int index_arg(WPARAM wParam) { return static_cast<int16_t>(wParam); }

LRESULT list_message(HWND hwnd, ListState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    int n = count_of(st);
    int index = index_arg(wParam);
    switch (message) {
    case LB_ADDSTRING: return insert_item(hwnd, st, -1, lParam, true);
    case LB_INSERTSTRING: return insert_item(hwnd, st, index, lParam, false);
    case LB_DELETESTRING: return delete_item(hwnd, st, index);
    case LB_RESETCONTENT: reset(hwnd, st); return LB_OKAY;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return st.selected;
    case LB_SETCURSEL:
        select(hwnd, st, index, false);
        return index >= 0 && index < n ? index : LB_ERR;
    case LB_GETSEL: return index >= 0 && index < n ? (index == st.selected ? 1 : 0) : LB_ERR;
    case LB_GETTEXT: return get_text(hwnd, st, index, lParam);
    case LB_GETTEXTLEN:
        if (index < 0 || index >= n) return LB_ERR;
        return has_strings(style_of(hwnd)) ? static_cast<LRESULT>(st.items[static_cast<size_t>(index)].text.size())
                                           : static_cast<LRESULT>(sizeof(DWORD));
    case LB_FINDSTRING: return find_item(hwnd, st, index, lParam, false);
    case LB_FINDSTRINGEXACT: return find_item(hwnd, st, index, lParam, true);
    case LB_SELECTSTRING: {
        LRESULT found = find_item(hwnd, st, index, lParam, false);
        if (found != LB_ERR) select(hwnd, st, static_cast<int>(found), false);
        return found;
    }
    case LB_GETTOPINDEX: return st.top;
    case LB_SETTOPINDEX:
        if (index < 0 || index >= std::max(n, 1)) return LB_ERR;
        set_top(hwnd, st, index);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || index < 0 || index >= n) return LB_ERR;
        *rc = item_rect(hwnd, st, index);
        return LB_OKAY;
    }
    case LB_GETITEMDATA: return index >= 0 && index < n ? static_cast<LRESULT>(st.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (index < 0 || index >= n) return LB_ERR;
        st.items[static_cast<size_t>(index)].data = static_cast<DWORD>(lParam);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return item_height(st);
    case LB_SETITEMHEIGHT: return set_item_height(hwnd, st, lParam);
    default: return LB_ERR;  // multiple selection, LB_DIR and tab stops are not offered
    }
}

LRESULT CALLBACK listbox_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = control_state<ListState>(hwnd, listbox_proc);
    if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return list_message(hwnd, *st, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: create(hwnd, *st, lParam); return 0;
    case WM_PAINT: paint(hwnd, *st); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: set_font(hwnd, *st, wParam, lParam); return 0;
    case WM_GETFONT: return st->font.value;
    case WM_SIZE:
        st->top = std::min(st->top, max_top(hwnd, *st));
        update_scroll_bar(hwnd, *st);
        return 0;
    case WM_ENABLE: invalidate_list(hwnd); return 0;
    case WM_SETFOCUS: set_focus(hwnd, *st, true); return 0;
    case WM_KILLFOCUS: set_focus(hwnd, *st, false); return 0;
    case WM_KEYDOWN: key_down(hwnd, *st, wParam); return 0;
    case WM_CHAR: character(hwnd, *st, wParam); return 0;
    case WM_LBUTTONDOWN: left_down(hwnd, *st, lParam); return 0;
    case WM_MOUSEMOVE: mouse_move(hwnd, *st, lParam); return 0;
    case WM_LBUTTONUP: left_up(hwnd, *st); return 0;
    case WM_VSCROLL: scroll(hwnd, *st, wParam, lParam); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void register_list_class(const char* name) {
    register_system_class(name, listbox_proc, IDC_ARROW);
}

}  // namespace

void register_listbox_class() {
    register_list_class("LISTBOX");
    register_list_class(kComboListClass);
}

}  // namespace win16::user
