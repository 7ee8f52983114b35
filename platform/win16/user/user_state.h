// USER's state: window classes, the window tree, the message queue, timers, input state, menus,
// accelerator tables, cursors and icons.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "internal/handle_table.h"
#include "internal/pixel_buffer.h"
#include "win16.h"

namespace win16::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROCFN proc = nullptr;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    std::string menu_name;  // empty with menu_id 0: none
    WORD menu_id = 0;
    int class_extra = 0, window_extra = 0;
    bool system = false;    // registered by win16 itself
};

// Scroll bar state of a window's standard bars (SB_HORZ, SB_VERT).
struct ScrollBarState {
    int16_t min = 0, max = 0, pos = 0;
    bool shown = false;
};

struct Window {
    HWND handle;
    std::shared_ptr<WindowClass> cls;
    WNDPROCFN proc = nullptr;
    HWND parent;                 // 0 for top-level windows (children of the desktop)
    HWND owner;
    std::vector<HWND> children;  // Z order: first is top
    DWORD style = 0, ex_style = 0;
    WORD id = 0;                 // child id
    HINSTANCE instance;
    std::string text;
    Rect rect;                   // in the parent's client coordinates (screen for top-levels)
    Rect client;                 // in window coordinates
    HMENU menu;                  // menu bar of a top-level window
    HMENU popup_menu;            // the menu a popup-menu window shows
    bool destroying = false;
    bool created = false;
    bool maximized = false;
    bool minimized = false;      // iconified: still WS_VISIBLE, its surface shown as an icon
    Rect restore_rect;
    std::vector<uint8_t> extra;  // window extra bytes
    ScrollBarState hscroll, vscroll;
    std::shared_ptr<void> internal;  // state of win16's own window classes (message boxes...)
    uint64_t foreign = 0;        // another program's window (the driver's id); not ours to draw

    // painting
    Rect update;                 // window client coordinates; empty when valid
    bool erase_pending = false;
    bool frame_pending = false;

    // top-level windows: the pixels of the whole outer rectangle and the driver's surface
    std::shared_ptr<PixelBuffer> buffer;
    uint32_t surface = 0;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool is_child() const { return (style & WS_CHILD) != 0; }
};

struct Timer {
    HWND hwnd;
    UINT id = 0;
    UINT elapse = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;              // MF_ state and type bits
    HMENU popup;                 // for MF_POPUP
    Rect rect;                   // last laid out: in the bar's or the popup's client coordinates
};

struct Menu {
    bool is_popup = false;
    bool is_system = false;      // a window's system menu: its choices are WM_SYSCOMMANDs
    int hilite = -1;             // the highlighted item while a menu is being tracked
    std::vector<MenuItem> items;
};

struct AcceleratorTable {
    struct Entry {
        BYTE flags;
        WORD key;
        WORD command;
    };
    std::vector<Entry> entries;
};

// Cursors and icons: an image with its mask, as 0xAARRGGBB pixels (alpha 0 or 255).
struct CursorIcon {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<uint32_t> argb;
    int shape = 0;               // driver::CursorShape for the system cursors
    bool system = false;
};

class UserState {
public:
    std::map<std::string, std::shared_ptr<WindowClass>> classes;  // lower-cased names
    HandleTable<Window> windows{0x10};
    HandleTable<Menu> menus{0x1000};
    HandleTable<AcceleratorTable> accelerators{0x2000};
    HandleTable<CursorIcon> cursors{0x3000};
    HWND desktop;

    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quit_posted = false;
    int quit_code = 0;
    // WaitMessage waits for what came in after the program last looked in the queue and found
    // nothing it wanted (a PeekMessage that returned FALSE): messages it passed over then, being
    // of other kinds, do not wake it again. Input the driver handed over during that look
    // counts as new still: a look for other messages (a quit) between a look for the mouse and
    // WaitMessage would otherwise put a click to sleep in the queue.
    uint64_t arrivals = 0;       // posted, input and quit messages ever queued
    struct QueueLook {
        uint64_t arrivals = 0;
        uint64_t time = 0;       // timers due after this are new
        bool paint = false;      // a window needed painting
    } last_look;
    MSG current{};               // the message last retrieved (GetMessagePos, GetMessageTime)
    int send_depth = 0;

    std::vector<Timer> timers;

    HWND focus, active, capture;
    HCURSOR cursor;
    unsigned modifiers = 0;      // driver::Modifier bits as last seen
    bool left_down = false, right_down = false, middle_down = false;
    bool alt_pressed_alone = false;
    POINT last_pointer{0, 0};

    // Watches every message delivered to a window procedure (the tests' spy).
    std::function<void(HWND, UINT, WPARAM, LPARAM)> spy;

    // State that one file or folder of USER alone uses (the clipboard, the hooks, other
    // programs' windows, the loaded cursors, help): it defines its type and reaches it here.
    // Made on first use, it goes with the rest of the state.
    template <class Part>
    Part& part() {
        std::shared_ptr<void>& slot = parts_[std::type_index(typeid(Part))];
        if (!slot) slot = std::make_shared<Part>();
        return *static_cast<Part*>(slot.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> parts_;
};

UserState& state();
Window* window(HWND);       // null when the handle names no live window
Menu* menu(HMENU);

}  // namespace win16::user
