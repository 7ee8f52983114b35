// The help window: one per program, showing a help file's title, headings and paragraphs,
// wrapped to its width, with a vertical scroll bar and the usual scrolling keys.
#include "user/help/help_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "internal/gdi_internal.h"
#include "user/monitors.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

constexpr const char* kHelpClass = "Win16Help";
constexpr int kMargin = 10;
constexpr int kLine = 16;  // one scroll step, in pixels

// What one help window shows, held by the window's internal pointer. lay_out fills heights with
// one entry more than doc.blocks, so block i has its height at i + 1; paint relies on that.
struct HelpView {
    HelpDocument doc;
    HFONT title_font, heading_font, text_font;
    std::vector<int> heights;  // of the title, then of each block, at the current width
    int total = 0;             // pixels of the whole text
    int top = 0;               // scroll position, in lines

    // Runs when show_help puts a new view in place of the old one, or when the window lets go of
    // it, so the fonts go with the document they were made for.
    ~HelpView() {
        for (HFONT f : {title_font, heading_font, text_font})
            if (f) DeleteObject(f);
    }
};

// Null until show_help attaches the view. The cast has no class check, so this is for help windows
// only.
HelpView* view_of(HWND hwnd) {
    Window* w = window(hwnd);
    return w ? static_cast<HelpView*>(w->internal.get()) : nullptr;
}

// Index -1 stands for the title, here and in text_for, so that layout and painting each run one
// loop over title and blocks.
HFONT font_for(const HelpView& v, int index) {
    if (index < 0) return v.title_font;
    return v.doc.blocks[static_cast<size_t>(index)].heading ? v.heading_font : v.text_font;
}

const std::string& text_for(const HelpView& v, int index) {
    return index < 0 ? v.doc.title : v.doc.blocks[static_cast<size_t>(index)].text;
}

int text_width(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(40, rc.right - 2 * kMargin);
}

int page_lines(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, rc.bottom / kLine);
}

// The last scroll position, rounded up so the end of the text comes fully into view: 500 pixels of
// text in a 300-pixel window hide 200, and (200 + 15) / 16 gives 13 lines. The cap keeps positions
// within the signed 16 bits that SB_THUMBPOSITION is read with.
int last_top(HWND hwnd, const HelpView& v) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int hidden = v.total - rc.bottom;
    return hidden <= 0 ? 0 : std::min(32000, (hidden + kLine - 1) / kLine);
}

// Measures every block at the window's width and sets the scroll bar to match.
void lay_out(HWND hwnd, HelpView& v) {
    HDC dc = GetDC(hwnd);
    int width = text_width(hwnd);
    v.heights.clear();
    v.total = kMargin;
    for (int i = -1; i < static_cast<int>(v.doc.blocks.size()); ++i) {
        HGDIOBJ old = SelectObject(dc, font_for(v, i));
        RECT r{0, 0, static_cast<int16_t>(width), 0};
        const std::string& text = text_for(v, i);
        DrawText(dc, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 32000)), &r,
                 DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        // A full line follows the title and precedes a heading; half a line stands elsewhere. The
        // gap is part of the stored height, so a 48-pixel paragraph before a heading takes 64.
        int gap = i < 0 ? kLine : (i + 1 < static_cast<int>(v.doc.blocks.size()) &&
                                   v.doc.blocks[static_cast<size_t>(i) + 1].heading ? kLine : kLine / 2);
        v.heights.push_back(r.bottom + gap);
        v.total = std::min(v.total + r.bottom + gap, 32000 * kLine);
    }
    v.total += kMargin;
    ReleaseDC(hwnd, dc);
    int last = last_top(hwnd, v);
    // A wider window wraps into fewer lines, which can leave the old position past the end.
    v.top = std::clamp(v.top, 0, last);
    SetScrollRange(hwnd, SB_VERT, 0, last, FALSE);
    SetScrollPos(hwnd, SB_VERT, v.top, TRUE);
}

void paint(HWND hwnd, HelpView& v) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    int width = text_width(hwnd);
    // Scrolled down by 3 lines, the title starts at 10 - 48 = -38, above the client area.
    int y = kMargin - v.top * kLine;
    SetBkMode(dc, TRANSPARENT);
    for (int i = -1; i < static_cast<int>(v.doc.blocks.size()); ++i) {
        int height = v.heights[static_cast<size_t>(i + 1)];
        if (y + height > ps.rcPaint.top && y < ps.rcPaint.bottom) {
            HGDIOBJ old = SelectObject(dc, font_for(v, i));
            SetTextColor(dc, i < 0 || v.doc.blocks[static_cast<size_t>(i)].heading ? RGB(0, 0, 128) : RGB(0, 0, 0));
            RECT r{kMargin, static_cast<int16_t>(y), static_cast<int16_t>(kMargin + width),
                   static_cast<int16_t>(y + height)};
            const std::string& text = text_for(v, i);
            DrawText(dc, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 32000)), &r,
                     DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
        }
        y += height;
        if (y > ps.rcPaint.bottom) break;
    }
    EndPaint(hwnd, &ps);
}

void scroll_to(HWND hwnd, HelpView& v, int top) {
    top = std::clamp(top, 0, last_top(hwnd, v));
    if (top == v.top) return;
    int dy = (v.top - top) * kLine;
    v.top = top;
    SetScrollPos(hwnd, SB_VERT, top, TRUE);
    ScrollWindow(hwnd, 0, dy, nullptr, nullptr);
    UpdateWindow(hwnd);
}

LRESULT CALLBACK help_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HelpView* v = view_of(hwnd);
    switch (message) {
    case WM_SIZE:
        // A size message during creation finds no view yet; show_help does the first layout
        // itself.
        if (v) {
            lay_out(hwnd, *v);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT:
        if (v) {
            paint(hwnd, *v);
            return 0;
        }
        break;
    case WM_VSCROLL:
        if (!v) return 0;
        switch (wParam) {
        case SB_LINEUP: scroll_to(hwnd, *v, v->top - 1); break;
        case SB_LINEDOWN: scroll_to(hwnd, *v, v->top + 1); break;
        case SB_PAGEUP: scroll_to(hwnd, *v, v->top - page_lines(hwnd)); break;
        case SB_PAGEDOWN: scroll_to(hwnd, *v, v->top + page_lines(hwnd)); break;
        case SB_THUMBPOSITION: scroll_to(hwnd, *v, static_cast<int16_t>(LOWORD(lParam))); break;
        case SB_TOP: scroll_to(hwnd, *v, 0); break;
        case SB_BOTTOM: scroll_to(hwnd, *v, last_top(hwnd, *v)); break;
        default: break;
        }
        return 0;
    case WM_KEYDOWN: {
        // Keys go through WM_VSCROLL, so they share its limits with the scroll bar.
        static constexpr struct { UINT key, code; } kKeys[] = {
            {VK_UP, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
            {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM}};
        for (auto k : kKeys)
            if (wParam == k.key) SendMessage(hwnd, WM_VSCROLL, k.code, 0L);
        if (wParam == VK_ESCAPE) DestroyWindow(hwnd);
        return 0;
    }
    case WM_DESTROY:
        // Forgetting the handle makes the next show_help create a new window.
        if (help_state().window == hwnd) help_state().window = HWND();
        return 0;
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

HelpState& help_state() { return state().part<HelpState>(); }

void register_help_class() {
    register_system_class(kHelpClass, help_proc, IDC_ARROW, WHITE_BRUSH);
}

HWND show_help(const HelpDocument& doc, const std::string& file_name) {
    auto v = std::make_shared<HelpView>();
    v->doc = doc;
    v->title_font = gdi::create_font("Helv", 22, true);
    v->heading_font = gdi::create_font("Helv", 17, true);
    v->text_font = gdi::create_font("Helv", 15, false);

    HWND hwnd = help_state().window;
    if (!IsWindow(hwnd)) {
        // At the right of the program's monitor.
        const Rect monitor = home_work_area(HWND());
        int sw = monitor.width(), sh = monitor.height();
        // On a 640 by 480 work area this gives 560 by 400, placed 40 pixels in from the left and
        // the top.
        int w = std::min(560, std::max(200, sw - 80)), h = std::min(480, std::max(150, sh - 80));
        std::string caption = "Help - " + file_name;
        hwnd = CreateWindow(kHelpClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VSCROLL,
                            monitor.left + std::max(0, sw - w - 40), monitor.top + 40, w, h, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
        if (!hwnd) return HWND();
        help_state().window = hwnd;
    }
    // Replaces the view of a window already open. The layout has to be done here, since neither a
    // reused window nor one just created has laid out this document through WM_SIZE.
    window(hwnd)->internal = v;
    v->top = 0;
    lay_out(hwnd, *v);
    InvalidateRect(hwnd, nullptr, TRUE);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    BringWindowToTop(hwnd);
    SetActiveWindow(hwnd);
    UpdateWindow(hwnd);
    return hwnd;
}

void close_help() {
    if (IsWindow(help_state().window)) DestroyWindow(help_state().window);
    // Also clears a handle that no longer names a window.
    help_state().window = HWND();
}

}  // namespace win16::user
