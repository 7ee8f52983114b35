// USER's internal operations shared among its files.
#pragma once

#include "user/user_state.h"

namespace win16::user {

// Classes
ATOM register_class(const WNDCLASS& wc, bool system);
// One of win16's own classes: its cursor a system cursor (IDC_), its background a stock brush
// (-1: none).
void register_system_class(LPCSTR name, WNDPROCFN proc, LPCSTR cursor, int stock_brush = -1);

// Menus and combo boxes' drop-down lists: popups over everything that never take the
// activation from the window they belong to.
inline bool is_transient_popup(const WindowClass* cls) {
    return cls && (cls->name == "#32768" || cls->name == "ComboLBox");
}
std::shared_ptr<WindowClass> find_class(LPCSTR name);

// Geometry
Point window_origin_in_top(const Window& w);  // the window's top-left in its top-level's buffer
Point window_origin_on_screen(const Window& w);
Window* top_level_of(Window* w);
// First among its siblings; on the screen too unless the display itself raised it.
void bring_to_top(Window& w, bool tell_driver);
bool really_visible(const Window& w);          // it and every ancestor visible
void compute_client_rect(Window& w);          // from the style, menu and scroll bars
int menu_bar_height_for(const Window& w);

// Placing and sizing. tell_driver is false when the display reports what already happened.
void set_window_pos(Window& w, Rect new_rect, UINT flags, bool tell_driver = true);
// SC_SIZE: border_code (its low four bits) names the border dragged from start, 0 is the keyboard.
void size_window(HWND hwnd, unsigned border_code, POINT start);
bool minimize_window(Window& w, bool tell_driver);  // false when it cannot be minimised
void restore_minimized(Window& w, bool tell_driver);
void placed_by_window_manager(Window& w, Rect outer);

// Non-client area
int hit_test(Window& w, Point screen);         // HT* code
void paint_frame(Window& w);                   // frame, caption, menu bar, scroll bars
Rect caption_rect(const Window& w);            // window coordinates; empty without caption
Rect menu_bar_rect(const Window& w);           // window coordinates; empty without menu

// Painting
void invalidate(Window& w, const Rect* client_rect, bool erase, bool children);
void invalidate_all(Window& w);                // frame and client, children too
void invalidate_screen_area(Rect screen, HWND except);  // windows under an area that changed
HWND find_window_to_paint();

// Activation and focus
// Makes the window's top level the active window. tell_driver is false when the display itself
// reports that the window took the keyboard: raising it and giving it the focus again would echo
// back as another report, and two windows could pass the focus to and fro for ever.
void activate(HWND hwnd, bool mouse, bool tell_driver = true);
void activate_next(HWND leaving);

// Messages
LRESULT deliver(Window& w, UINT message, WPARAM wParam, LPARAM lParam);
void pump_driver();                            // driver events into the input queue
void remove_messages_for(HWND hwnd);
uint64_t now();

// Menus
void track_menu_bar(HWND hwnd, int item, bool keyboard);
void track_system_menu(HWND hwnd, bool keyboard);
int menu_item_at_bar(Window& w, Point screen);
int menu_mnemonic_index(HMENU menu, char ch);
void draw_menu_bar(Window& w, HDC window_dc);

// Scroll bars
void track_scroll_bar(HWND hwnd, int hit);     // HTHSCROLL or HTVSCROLL, until the button comes up

// Cursors
void apply_cursor(HCURSOR cursor);
void destroy_cursor_icon(WORD handle);

// Input
void set_capture_grab();

// The driver no longer knows a top-level window's surface: said on stderr, as the window can
// neither show nor hide.
void report_lost_surface(const Window& w);

// Mouse hooks: the driver's global observer reports the right button here; a press is kept
// from the other programs when a hook says so.
void report_global_button(driver::GlobalPhase phase, Point screen);
WORD mouse_hooks_installed();  // hooks set since start (each SetWindowsHookEx makes a new one)

// Clipboard
void release_clipboard();  // frees every format it holds

// Fills r (in dc's coordinates) with a solid colour; an empty r draws nothing.
void fill_rect(HDC dc, Rect r, COLORREF colour);

// Colours of the standard Windows 3.1 scheme.
namespace colours {
inline constexpr COLORREF active_caption = RGB(0, 0, 128);
inline constexpr COLORREF inactive_caption = RGB(255, 255, 255);
inline constexpr COLORREF caption_text = RGB(255, 255, 255);
inline constexpr COLORREF inactive_caption_text = RGB(0, 0, 0);
inline constexpr COLORREF active_border = RGB(192, 192, 192);
inline constexpr COLORREF inactive_border = RGB(192, 192, 192);
inline constexpr COLORREF window_frame = RGB(0, 0, 0);
inline constexpr COLORREF menu = RGB(255, 255, 255);
inline constexpr COLORREF menu_text = RGB(0, 0, 0);
inline constexpr COLORREF highlight = RGB(0, 0, 128);
inline constexpr COLORREF highlight_text = RGB(255, 255, 255);
inline constexpr COLORREF gray_text = RGB(128, 128, 128);
inline constexpr COLORREF button_face = RGB(192, 192, 192);
inline constexpr COLORREF button_shadow = RGB(128, 128, 128);
inline constexpr COLORREF button_highlight = RGB(255, 255, 255);
inline constexpr COLORREF window = RGB(255, 255, 255);
inline constexpr COLORREF window_text = RGB(0, 0, 0);
inline constexpr COLORREF scrollbar = RGB(192, 192, 192);
}  // namespace colours

inline uint32_t to_pixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

}  // namespace win16::user
