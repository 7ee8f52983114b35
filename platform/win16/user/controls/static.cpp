// The STATIC control: a label (left, centred or right, word-wrapped or not), an icon, or a filled
// or framed rectangle. It never takes the focus and lets the pointer through to what lies below.
#include <string>

#include "user/controls/control_classes.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

// Paints labels, icons and plain rectangles, choosing by the low four bits of the window style.
// static_proc fetches the window's StaticState, which keeps the font and icon handles between
// messages, while style and text are read anew from the window at each paint. An icon is loaded on
// creation and again when the text changes, so painting only draws what is already there.
constexpr DWORD kKindMask = 0x0F;
constexpr COLORREF kGray = RGB(128, 128, 128);  // the screen background colour of the 3.1 scheme

struct StaticState {
    HFONT font;
    HICON icon;  // SS_ICON: the icon the window text names
};

LRESULT CALLBACK static_proc(HWND, UINT, WPARAM, LPARAM);

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// The kind picks alignment and wrapping, and SS_NOPREFIX is a separate bit outside kKindMask, so
// it combines with each kind: SS_CENTER with SS_NOPREFIX gives centred, wrapped text in which "&"
// is drawn as it stands. SS_SIMPLE alone keeps to a single line and leaves tabs unexpanded.
UINT text_format(DWORD style) {
    UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    switch (style & kKindMask) {
    case SS_CENTER: return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    case SS_RIGHT: return DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    case SS_LEFTNOWORDWRAP: return DT_LEFT | DT_EXPANDTABS | prefix;
    case SS_SIMPLE: return DT_LEFT | DT_SINGLELINE | prefix;
    default: return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    }
}

bool is_text(DWORD kind) {
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

// The icon named by the window text, from the module of the window's instance.
void load_icon(HWND hwnd, StaticState& st) {
    // Cleared first, so that an empty text or a name that fails to load leaves no icon from the
    // former text.
    st.icon = HICON();
    Window* w = window(hwnd);
    if (!w || w->text.empty()) return;
    HINSTANCE instance(GetWindowWord(hwnd, GWW_HINSTANCE));
    // LoadIcon hands out one shared handle per name, so the handle replaced here is not destroyed:
    // other windows may be showing the same icon.
    st.icon = LoadIcon(instance, w->text.c_str());
}

void frame(HDC dc, const RECT& rc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rc, brush);
    DeleteObject(brush);
}

void paint(HWND hwnd, const StaticState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(hwnd, &client);
    const Rect area{client.left, client.top, client.right, client.bottom};
    DWORD style = style_of(hwnd);
    DWORD kind = style & kKindMask;
    switch (kind) {
    case SS_BLACKRECT: fill_rect(dc, area, colours::window_frame); break;
    case SS_GRAYRECT: fill_rect(dc, area, kGray); break;
    case SS_WHITERECT: fill_rect(dc, area, colours::window); break;
    // Frames leave their inside to the parent.
    case SS_BLACKFRAME: frame(dc, client, colours::window_frame); break;
    case SS_GRAYFRAME: frame(dc, client, kGray); break;
    case SS_WHITEFRAME: frame(dc, client, colours::window); break;
    case SS_ICON: {
        HBRUSH background = control_colours(hwnd, dc, CTLCOLOR_STATIC);
        // The background goes down first because DrawIcon leaves transparent pixels as they are;
        // without an icon the control is just this background.
        FillRect(dc, &client, background);
        if (st.icon) DrawIcon(dc, 0, 0, st.icon);
        break;
    }
    default: {
        // A kind that is neither a case above nor text paints nothing, but still reaches EndPaint.
        if (!is_text(kind)) break;
        select_control_font(dc, st.font);
        HBRUSH background = control_colours(hwnd, dc, CTLCOLOR_STATIC);
        FillRect(dc, &client, background);
        // Comes after control_colours, so that grey wins over any text colour chosen there.
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, colours::gray_text);
        const std::string& text = window(hwnd)->text;
        RECT box = client;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, text_format(style));
        break;
    }
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto st = control_state<StaticState>(hwnd, static_proc);
    if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        if ((style_of(hwnd) & kKindMask) == SS_ICON) load_icon(hwnd, *st);
        return 0;
    case WM_PAINT: paint(hwnd, *st); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers what it needs to
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
        st->font = HFONT(static_cast<WORD>(wParam));
        if (LOWORD(lParam)) repaint_now(hwnd);
        return 0;
    case WM_GETFONT: return st->font.value;
    case WM_SETTEXT: {
        // The default procedure has to store the new text first, since load_icon reads the name
        // from the window; the other way round it would load the icon of the old name.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        if ((style_of(hwnd) & kKindMask) == SS_ICON) load_icon(hwnd, *st);
        repaint_now(hwnd);
        return r;
    }
    case WM_ENABLE: repaint_now(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void register_static_class() {
    register_system_class("STATIC", static_proc, IDC_ARROW);
}

}  // namespace win16::user
