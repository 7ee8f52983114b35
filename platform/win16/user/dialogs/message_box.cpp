// MessageBox: a modal box with an icon, the text and its buttons, in the Windows 3.1 look. It
// disables its owner while it runs and gives the owner the activation back when it ends.
#include "user/dialogs/message_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "core/system.h"
#include "user/controls/button_look.h"
#include "user/monitors.h"
#include "user/window_internal.h"

namespace win16::user {
namespace {

constexpr const char* kClass = "#32770:MessageBox";
constexpr int kMargin = 16;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 16;

// The order here is the order on screen from left to right, and focused, pressed and the
// MB_DEFMASK bits count in it. An ampersand marks the letter that chooses the button. An unlisted
// type falls back to a lone OK, so the list is not empty.
std::vector<std::pair<int, const char*>> buttons_for(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

LPCSTR icon_for(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

void draw_button(HDC dc, const MessageBoxState::Button& b, bool is_default, bool focused, bool pressed) {
    PushButtonLook look;
    look.is_default = is_default;
    look.focused = focused;
    look.pressed = pressed;
    draw_push_button(dc, b.rect, b.label, look);
}

void paint(HWND hwnd, MessageBoxState& mb) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (mb.icon) DrawIcon(dc, mb.icon_at.x, mb.icon_at.y, mb.icon);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT rc = mb.text_rect;
    // The flags must match those of the measuring call in MessageBox, or the lines would wrap
    // differently from the rectangle made for them.
    DrawText(dc, mb.text.c_str(), static_cast<int>(mb.text.size()), &rc, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    int default_index = static_cast<int>((mb.type & MB_DEFMASK) >> 8);
    for (size_t i = 0; i < mb.buttons.size(); ++i)
        draw_button(dc, mb.buttons[i], static_cast<int>(i) == mb.focused || (mb.focused < 0 && static_cast<int>(i) == default_index),
                    static_cast<int>(i) == mb.focused, static_cast<int>(i) == mb.pressed);
    EndPaint(hwnd, &ps);
}

bool has_cancel(const MessageBoxState& mb) {
    return std::any_of(mb.buttons.begin(), mb.buttons.end(), [](auto& b) { return b.id == IDCANCEL; });
}

// Only records the answer. The loop in MessageBox sees a nonzero result after the message is
// dispatched and then takes the window down, so id must not be 0.
void finish(MessageBoxState& mb, int id) { mb.result = id; }

int button_at(const MessageBoxState& mb, POINT p) {
    for (size_t i = 0; i < mb.buttons.size(); ++i)
        if (PtInRect(&mb.buttons[i].rect, p)) return static_cast<int>(i);
    return -1;
}

// Paints at once rather than when the queue runs empty, so a pressed or newly focused button shows
// before the next input is handled.
void redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

LRESULT CALLBACK message_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageBoxState* mb = message_box_state(hwnd);
    // Messages sent while CreateWindowEx is still running arrive before MessageBox has attached
    // the state; they take the default handling.
    if (!mb) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: paint(hwnd, *mb); return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN: finish(*mb, mb->buttons[static_cast<size_t>(mb->focused)].id); return 0;
        case VK_SPACE: finish(*mb, mb->buttons[static_cast<size_t>(mb->focused)].id); return 0;
        case VK_ESCAPE:
            // Esc cancels where there is a Cancel button; an OK-only box takes it as OK.
            if (has_cancel(*mb)) finish(*mb, IDCANCEL);
            else if (mb->buttons.size() == 1) finish(*mb, mb->buttons[0].id);
            return 0;
        case VK_TAB:
        case VK_RIGHT:
        case VK_LEFT: {
            int n = static_cast<int>(mb->buttons.size());
            bool back = wParam == VK_LEFT || GetKeyState(VK_SHIFT) < 0;
            // Adding n - 1 steps back without a negative remainder: with three buttons and the
            // first focused, (0 + 2) % 3 gives 2, the last.
            mb->focused = (mb->focused + (back ? n - 1 : 1)) % n;
            redraw(hwnd);
            return 0;
        }
        default: return 0;
        }
    case WM_CHAR:
    case WM_SYSCHAR: {
        char ch = static_cast<char>(std::tolower(static_cast<int>(wParam & 0xFF)));
        // With or without Alt, the letter after the ampersand answers the box: y or Y picks
        // "&Yes".
        for (auto& b : mb->buttons) {
            auto amp = b.label.find('&');
            if (amp != std::string::npos && amp + 1 < b.label.size() &&
                std::tolower(static_cast<unsigned char>(b.label[amp + 1])) == ch) {
                finish(*mb, b.id);
                return 0;
            }
        }
        if (message == WM_SYSCHAR) return DefWindowProc(hwnd, message, wParam, lParam);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        int i = button_at(*mb, p);
        if (i >= 0) {
            mb->pressed = i;
            mb->focused = i;
            // The capture brings the button release here even when the pointer has left the box by
            // then.
            SetCapture(hwnd);
            redraw(hwnd);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // The casts keep the sign: with the mouse captured, a point left of or above the client
        // area is negative, and 0xFFFF has to read as -1.
        POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        // Copied before it is cleared, since the test below needs it. The release counts only over
        // the button that took the press.
        int pressed = mb->pressed;
        mb->pressed = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
        if (pressed >= 0 && button_at(*mb, p) == pressed) finish(*mb, mb->buttons[static_cast<size_t>(pressed)].id);
        else redraw(hwnd);
        return 0;
    }
    // With no Cancel and more than one button, as in a Yes/No box, the result stays 0 and the box
    // stays open. Returning 0 here keeps DefWindowProc from destroying the window.
    case WM_CLOSE:
        // The close box acts as Cancel, or as OK in an OK-only box.
        if (has_cancel(*mb)) finish(*mb, IDCANCEL);
        else if (mb->buttons.size() == 1) finish(*mb, mb->buttons[0].id);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// The class check comes before the cast because other windows keep other types behind internal, as
// the help window does with its HelpView.
MessageBoxState* message_box_state(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w || !w->cls || w->cls->name != kClass || !w->internal) return nullptr;
    return static_cast<MessageBoxState*>(w->internal.get());
}

void register_message_box_class() {
    register_system_class(kClass, message_box_proc, IDC_ARROW, WHITE_BRUSH);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// Lays the box out before the window exists, then runs its own message loop until a button is
// chosen. The window shares the state with this function, so the result can still be read after
// the window is destroyed. Returns 0 when the window could not be made or went away without an
// answer.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    auto mb = std::make_shared<MessageBoxState>();
    mb->text = text ? std::string(text, strnlen(text, 4096)) : std::string();
    mb->caption = caption ? std::string(caption, strnlen(caption, 256)) : std::string("Error");
    mb->type = type;
    if (LPCSTR icon = icon_for(type)) mb->icon = LoadIcon(HINSTANCE(), icon);

    // Measure: the text wraps at three quarters of the monitor's width.
    HDC measure = CreateCompatibleDC(HDC());
    const Rect monitor = home_work_area(owner);
    int screen_w = monitor.width(), screen_h = monitor.height();
    int icon_space = mb->icon ? 32 + kMargin : 0;
    // On a work area 640 wide with an icon this gives 480 - 48 - 48 = 384 pixels. DT_CALCRECT
    // below draws nothing and fits the rectangle to the wrapped lines.
    RECT bounds{0, 0, static_cast<int16_t>(std::max(100, screen_w * 3 / 4 - icon_space - 3 * kMargin)), 0};
    DrawText(measure, mb->text.c_str(), static_cast<int>(mb->text.size()), &bounds,
             DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    int text_w = bounds.right - bounds.left, text_h = bounds.bottom - bounds.top;
    int button_w = 0;
    for (auto [id, label] : buttons_for(type)) {
        RECT r{0, 0, 0, 0};
        DrawText(measure, label, -1, &r, DT_SINGLELINE | DT_CALCRECT);
        button_w = std::max(button_w, std::max(r.right - r.left + 2 * kMargin, 64));
    }
    DeleteDC(measure);
    int n = static_cast<int>(buttons_for(type).size());
    int buttons_w = n * button_w + (n - 1) * kButtonGap;
    int client_w = std::max(icon_space + text_w + 2 * kMargin, buttons_w + 2 * kMargin);
    int body_h = std::max(text_h, mb->icon ? 32 : 0);
    int client_h = kMargin + body_h + kMargin + kButtonHeight + kMargin;

    int frame = GetSystemMetrics(SM_CXDLGFRAME);
    int outer_w = client_w + 2 * frame;
    int outer_h = client_h + 2 * frame + GetSystemMetrics(SM_CYCAPTION);
    int x = monitor.left + (screen_w - outer_w) / 2, y = monitor.top + (screen_h - outer_h) / 2;

    mb->icon_at = POINT{static_cast<int16_t>(kMargin), static_cast<int16_t>(kMargin + (body_h - 32) / 2)};
    int text_top = kMargin + (body_h - text_h) / 2;
    mb->text_rect = RECT{static_cast<int16_t>(kMargin + icon_space), static_cast<int16_t>(text_top),
                         static_cast<int16_t>(kMargin + icon_space + text_w), static_cast<int16_t>(text_top + text_h)};
    int bx = (client_w - buttons_w) / 2, by = kMargin + body_h + kMargin;
    for (auto [id, label] : buttons_for(type)) {
        mb->buttons.push_back({id, label, RECT{static_cast<int16_t>(bx), static_cast<int16_t>(by),
                                               static_cast<int16_t>(bx + button_w), static_cast<int16_t>(by + kButtonHeight)}});
        bx += button_w + kButtonGap;
    }
    // The shifted bits are an index: MB_DEFBUTTON3 gives 2, which a two-button box brings down to
    // 1. The key handlers index buttons with focused unchecked, so it must be in range.
    mb->focused = std::clamp(static_cast<int>((type & MB_DEFMASK) >> 8), 0, n - 1);

    HWND active_before = GetActiveWindow();
    Window* owner_window = window(owner);
    HWND owner_top = owner_window ? top_level_of(owner_window)->handle : HWND();
    // Remembered so that an owner already disabled, say by another modal window, is not enabled
    // when this box ends.
    bool owner_was_enabled = owner_top && IsWindowEnabled(owner_top);
    HWND hwnd = CreateWindowEx(WS_EX_DLGMODALFRAME, kClass, mb->caption.c_str(),
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, outer_w, outer_h, owner_top,
                               HMENU(), HINSTANCE(), nullptr);
    if (!hwnd) return 0;
    // Attached before the window is shown, since painting and input need it. The owner is disabled
    // only after creation has succeeded, so the early return leaves it as it was.
    window(hwnd)->internal = mb;
    if (owner_was_enabled) EnableWindow(owner_top, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetFocus(hwnd);

    MSG msg;
    // The empty window filter lets the program's other windows go on getting their messages while
    // the box is up.
    while (mb->result == 0 && IsWindow(hwnd)) {
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // The quit message has been taken off the queue, so it is posted again for the
            // program's outer loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The owner is enabled before the box is destroyed; a disabled window is passed over when the
    // next one to activate is chosen, and another would come forward.
    if (owner_was_enabled && IsWindow(owner_top)) EnableWindow(owner_top, TRUE);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (IsWindow(owner_top)) SetActiveWindow(owner_top);
    else if (IsWindow(active_before)) SetActiveWindow(active_before);
    return mb->result;
}
