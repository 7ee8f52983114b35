// The EDIT control, single line: the text lives in the window's text (so WM_GETTEXT and
// GetWindowText need nothing of ours), with a caret, a selection, optional horizontal scrolling,
// case conversion and password display. The caret is a one-pixel bar that does not blink, so
// that pictures of the screen come out the same every time.
//
// WM_SETTEXT puts the caret at the start, clears the selection and sends no EN_CHANGE: in 3.1
// EN_CHANGE tells of the user's edits (typing, EM_REPLACESEL), not of the program setting the
// text, which already knows what it set.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "user/controls/control_classes.h"

namespace win16::user {
namespace {

constexpr size_t kDefaultLimit = 30000;
constexpr size_t kLargestLimit = 0xFFFF;  // EM_LIMITTEXT 0: as much as the control can hold
constexpr int kMargin = 1;                // between the client edge and the text

struct EditState {
    HFONT font;
    size_t caret = 0;         // the insertion point, one end of the selection
    size_t anchor = 0;        // the other end of the selection (== caret: none)
    size_t first = 0;         // the first character shown (horizontal scrolling)
    size_t limit = kDefaultLimit;
    bool focused = false;
    bool mouse_down = false;  // a drag selection is in progress
    size_t low() const { return std::min(caret, anchor); }
    size_t high() const { return std::max(caret, anchor); }
};

LRESULT CALLBACK edit_proc(HWND, UINT, WPARAM, LPARAM);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

std::string& text_of(HWND hwnd) { return window(hwnd)->text; }

// What the control shows: the text, or one '*' per character for a password.
std::string shown_text(HWND hwnd) {
    const std::string& text = text_of(hwnd);
    return (style_of(hwnd) & ES_PASSWORD) ? std::string(text.size(), '*') : text;
}

// The measures of the control's font and client area. The font has no kerning, so the width of
// a run of characters is the sum of their advances.
struct Layout {
    std::array<int, 256> advance{};
    int line_height = 0;
    int width = 0, height = 0;
    int text_top = 0;
    int room() const { return std::max(0, width - 2 * kMargin - 1); }  // the caret needs a pixel
    int span(const std::string& s, size_t from, size_t to) const {
        int w = 0;
        for (size_t i = from; i < to && i < s.size(); ++i) w += advance[static_cast<unsigned char>(s[i])];
        return w;
    }
};

Layout layout_of(HWND hwnd, HFONT font) {
    Layout lay;
    HDC dc = CreateCompatibleDC(HDC());
    select_control_font(dc, font);
    for (int c = 0; c < 256; ++c) {
        char ch = static_cast<char>(c);
        lay.advance[static_cast<size_t>(c)] = LOWORD(GetTextExtent(dc, &ch, 1));
    }
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);
    lay.line_height = tm.tmHeight;
    RECT client;
    GetClientRect(hwnd, &client);
    lay.width = client.right;
    lay.height = client.bottom;
    lay.text_top = std::max(0, (lay.height - lay.line_height) / 2);
    return lay;
}

// Moves the first shown character so that the caret is in view and, when text is hidden at the
// left, no room is wasted at the right. Without ES_AUTOHSCROLL the text never scrolls.
void scroll_to_caret(HWND hwnd, EditState& st, const Layout& lay) {
    if (!(style_of(hwnd) & ES_AUTOHSCROLL)) {
        st.first = 0;
        return;
    }
    std::string shown = shown_text(hwnd);
    size_t n = shown.size();
    st.first = std::min(st.first, n);
    if (st.caret < st.first) st.first = st.caret;
    int room = lay.room();
    int width = lay.span(shown, st.first, st.caret);
    while (width > room && st.first < st.caret) width -= lay.advance[static_cast<unsigned char>(shown[st.first++])];
    int tail = lay.span(shown, st.first, n);
    while (st.first > 0 && tail + lay.advance[static_cast<unsigned char>(shown[st.first - 1])] <= room)
        tail += lay.advance[static_cast<unsigned char>(shown[--st.first])];
}

void refresh(HWND hwnd, EditState& st, bool scroll = true) {
    if (scroll) scroll_to_caret(hwnd, st, layout_of(hwnd, st.font));
    repaint_now(hwnd);
}

// The character position nearest to x (client coordinates).
size_t index_at(HWND hwnd, const EditState& st, int x) {
    Layout lay = layout_of(hwnd, st.font);
    std::string shown = shown_text(hwnd);
    int pos = x - kMargin;
    size_t i = std::min(st.first, shown.size());
    int pen = 0;
    while (i < shown.size()) {
        int advance = lay.advance[static_cast<unsigned char>(shown[i])];
        if (pen + advance / 2 >= pos) break;
        pen += advance;
        ++i;
    }
    return i;
}

// ---------------------------------------------------------------------------------------------
// Changing the text

char to_lower_ansi(char ch) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char>(c + 32);
    return ch;
}

char to_upper_ansi(char ch) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char>(c - 32);
    return ch;
}

// Puts text in place of the selection, as much of it as the length limit (and, without
// ES_AUTOHSCROLL, the width) allows, the caret after it. Returns whether all of it went in;
// changed tells whether the text changed at all.
bool replace_selection(HWND hwnd, EditState& st, std::string_view insert, bool& changed) {
    DWORD style = style_of(hwnd);
    std::string& text = text_of(hwnd);
    size_t lo = std::min(st.low(), text.size()), hi = std::min(st.high(), text.size());
    size_t kept = text.size() - (hi - lo);
    size_t fits = kept >= st.limit ? 0 : std::min(insert.size(), st.limit - kept);
    std::string piece(insert.substr(0, fits));
    for (char& c : piece) {
        if (style & ES_LOWERCASE) c = to_lower_ansi(c);
        else if (style & ES_UPPERCASE) c = to_upper_ansi(c);
    }
    if (!(style & ES_AUTOHSCROLL)) {
        // Typing stops at the right edge.
        Layout lay = layout_of(hwnd, st.font);
        std::string shown = shown_text(hwnd);
        int width = lay.span(shown, 0, lo) + lay.span(shown, hi, shown.size());
        size_t n = 0;
        for (; n < piece.size(); ++n) {
            char c = (style & ES_PASSWORD) ? '*' : piece[n];
            width += lay.advance[static_cast<unsigned char>(c)];
            if (width > lay.room()) break;
        }
        piece.resize(n);
    }
    changed = !piece.empty() || hi > lo;
    text.replace(lo, hi - lo, piece);
    st.caret = st.anchor = lo + piece.size();
    return piece.size() == insert.size();
}

// After a change of the text: EN_UPDATE before it shows, EN_CHANGE after.
void text_changed(HWND hwnd, EditState& st) {
    notify_parent(hwnd, EN_UPDATE);
    if (!IsWindow(hwnd)) return;
    refresh(hwnd, st);
    notify_parent(hwnd, EN_CHANGE);
}

void type_text(HWND hwnd, EditState& st, std::string_view insert) {
    bool changed = false;
    bool complete = replace_selection(hwnd, st, insert, changed);
    if (changed) text_changed(hwnd, st);
    if (!complete) MessageBeep(0);
}

// Backspace and Delete: the selection, else the character before or after the caret.
void erase(HWND hwnd, EditState& st, bool forward) {
    size_t n = text_of(hwnd).size();
    if (st.low() == st.high()) {
        if (forward && st.caret < n) st.anchor = st.caret + 1;
        else if (!forward && st.caret > 0) st.anchor = st.caret - 1;
        else return;
    }
    bool changed = false;
    replace_selection(hwnd, st, {}, changed);
    if (changed) text_changed(hwnd, st);
}

// ---------------------------------------------------------------------------------------------
// Keys and mouse

bool is_word_char(char c) { return c != ' ' && c != '\t'; }

size_t word_left(const std::string& s, size_t i) {
    while (i > 0 && !is_word_char(s[i - 1])) --i;
    while (i > 0 && is_word_char(s[i - 1])) --i;
    return i;
}

size_t word_right(const std::string& s, size_t i) {
    while (i < s.size() && is_word_char(s[i])) ++i;
    while (i < s.size() && !is_word_char(s[i])) ++i;
    return i;
}

void move_caret(HWND hwnd, EditState& st, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    std::string shown = shown_text(hwnd);
    size_t n = shown.size();
    size_t to = st.caret;
    switch (key) {
    case VK_LEFT:
        if (control) to = word_left(shown, st.caret);
        else if (!shift && st.low() != st.high()) to = st.low();  // a selection collapses to its start
        else if (st.caret > 0) to = st.caret - 1;
        break;
    case VK_RIGHT:
        if (control) to = word_right(shown, st.caret);
        else if (!shift && st.low() != st.high()) to = st.high();
        else if (st.caret < n) to = st.caret + 1;
        break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n; break;
    default: return;
    }
    st.caret = to;
    if (!shift) st.anchor = to;
    refresh(hwnd, st);
}

void key_down(HWND hwnd, EditState& st, WPARAM key) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: move_caret(hwnd, st, key); break;
    case VK_DELETE:
        if (!(style_of(hwnd) & ES_READONLY)) erase(hwnd, st, true);
        break;
    default: break;
    }
}

void character(HWND hwnd, EditState& st, WPARAM wParam) {
    auto ch = static_cast<unsigned char>(wParam & 0xFF);
    if (style_of(hwnd) & ES_READONLY) return;
    if (ch == '\b') {
        erase(hwnd, st, false);
        return;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // other control characters type nothing
    char c = static_cast<char>(ch);
    type_text(hwnd, st, std::string_view(&c, 1));
}

void left_down(HWND hwnd, EditState& st, WPARAM flags, LPARAM lParam) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!IsWindow(hwnd) || GetFocus() != hwnd) return;
    st.caret = index_at(hwnd, st, mouse_point(lParam).x);
    if (!(flags & MK_SHIFT)) st.anchor = st.caret;
    st.mouse_down = true;
    SetCapture(hwnd);
    refresh(hwnd, st);
}

void mouse_move(HWND hwnd, EditState& st, LPARAM lParam) {
    if (!st.mouse_down) return;
    int x = mouse_point(lParam).x;
    // Left of the control the text scrolls back one character at a time.
    size_t to = (x < 0 && st.first > 0) ? st.first - 1 : index_at(hwnd, st, x);
    if (to == st.caret) return;
    st.caret = to;
    refresh(hwnd, st);
}

void left_up(HWND hwnd, EditState& st) {
    if (!st.mouse_down) return;
    st.mouse_down = false;
    if (GetCapture() == hwnd) ReleaseCapture();
}

void set_focus(HWND hwnd, EditState& st, bool focused) {
    st.focused = focused;
    if (!focused) left_up(hwnd, st);
    repaint_now(hwnd);
    if (IsWindow(hwnd)) notify_parent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Messages of the control

// EM_SETSEL: an end at 0xFFFF or past the text means the end of the text; a start of 0xFFFF
// (-1) only takes the selection away. wParam non-zero leaves the scrolling alone.
void set_selection(HWND hwnd, EditState& st, WPARAM no_scroll, LPARAM lParam) {
    size_t n = text_of(hwnd).size();
    WORD start = LOWORD(lParam), end = HIWORD(lParam);
    if (start == 0xFFFF) {
        st.anchor = st.caret;
    } else {
        st.anchor = std::min<size_t>(start, n);
        st.caret = std::min<size_t>(end, n);
    }
    refresh(hwnd, st, no_scroll == 0);
}

LRESULT replace_sel_message(HWND hwnd, EditState& st, LPARAM lParam) {
    auto text = reinterpret_cast<LPCSTR>(lParam);
    std::string_view insert = text ? std::string_view(text, strnlen(text, kLargestLimit)) : std::string_view();
    bool changed = false;
    replace_selection(hwnd, st, insert, changed);
    if (changed) text_changed(hwnd, st);
    else refresh(hwnd, st);
    return 0;
}

void paint(HWND hwnd, const EditState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    select_control_font(dc, st.font);
    HBRUSH background = control_colours(hwnd, dc, CTLCOLOR_EDIT);
    FillRect(dc, &client, background);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, colours::gray_text);
    Layout lay = layout_of(hwnd, st.font);
    std::string shown = shown_text(hwnd);
    size_t first = std::min(st.first, shown.size());
    // Only what can show is drawn.
    size_t last = first;
    for (int pen = 0; last < shown.size() && pen < lay.width; ++last)
        pen += lay.advance[static_cast<unsigned char>(shown[last])];
    if (last > first)
        ExtTextOut(dc, kMargin, lay.text_top, ETO_CLIPPED, &client, shown.data() + first,
                   static_cast<UINT>(last - first), nullptr);

    bool show_selection = st.focused || (style_of(hwnd) & ES_NOHIDESEL);
    size_t lo = std::clamp(st.low(), first, last), hi = std::clamp(st.high(), first, last);
    if (show_selection && lo < hi) {
        int x0 = kMargin + lay.span(shown, first, lo), x1 = x0 + lay.span(shown, lo, hi);
        RECT band;
        SetRect(&band, x0, lay.text_top, std::min<int>(x1, client.right), lay.text_top + lay.line_height);
        HBRUSH navy = CreateSolidBrush(colours::highlight);
        FillRect(dc, &band, navy);
        DeleteObject(navy);
        SetTextColor(dc, colours::highlight_text);
        ExtTextOut(dc, x0, lay.text_top, ETO_CLIPPED, &client, shown.data() + lo, static_cast<UINT>(hi - lo), nullptr);
    }
    if (st.focused && st.caret >= first) {
        int x = kMargin + lay.span(shown, first, st.caret);
        PatBlt(dc, x, lay.text_top, 1, lay.line_height, DSTINVERT);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = control_state<EditState>(hwnd, edit_proc);
    if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paint(hwnd, *st); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers everything
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        st->font = HFONT(static_cast<WORD>(wParam));
        scroll_to_caret(hwnd, *st, layout_of(hwnd, st->font));
        if (LOWORD(lParam)) repaint_now(hwnd);
        return 0;
    case WM_GETFONT: return st->font.value;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        st->caret = st->anchor = st->first = 0;
        repaint_now(hwnd);
        return r;
    }
    case WM_SIZE: scroll_to_caret(hwnd, *st, layout_of(hwnd, st->font)); return 0;
    case WM_ENABLE: repaint_now(hwnd); return 0;
    case WM_SETFOCUS: set_focus(hwnd, *st, true); return 0;
    case WM_KILLFOCUS: set_focus(hwnd, *st, false); return 0;
    case WM_KEYDOWN: key_down(hwnd, *st, wParam); return 0;
    case WM_CHAR: character(hwnd, *st, wParam); return 0;
    case WM_LBUTTONDOWN: left_down(hwnd, *st, wParam, lParam); return 0;
    case WM_MOUSEMOVE: mouse_move(hwnd, *st, lParam); return 0;
    case WM_LBUTTONUP: left_up(hwnd, *st); return 0;
    case WM_CLEAR:
        if (!(style_of(hwnd) & ES_READONLY) && st->low() != st->high()) erase(hwnd, *st, false);
        return 0;
    case EM_GETSEL: return MAKELRESULT(st->low(), st->high());
    case EM_SETSEL: set_selection(hwnd, *st, wParam, lParam); return 0;
    case EM_LIMITTEXT: st->limit = wParam ? wParam : kLargestLimit; return 0;
    case EM_REPLACESEL: return replace_sel_message(hwnd, *st, lParam);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void register_edit_class() {
    register_system_class("EDIT", edit_proc, IDC_IBEAM);
}

}  // namespace win16::user
