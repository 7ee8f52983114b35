// The one interface between win16 and a display: the in-memory virtual desktop of the tests, or
// the user's X11 server. win16 draws every window of ours into a backing buffer of its own; a
// driver only shows those buffers, reads and writes the screen, reports input and keeps time.
// Every operation is required: a driver that cannot do something says so in its result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::driver {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Right and bottom are exclusive, as in the platform's RECT.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const Rect&) const = default;
};

// The common part of two rectangles; an empty Rect{} when they do not meet.
inline Rect intersect(Rect a, Rect b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.empty()) return Rect{};
    return r;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect unite(Rect a, Rect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

inline Rect offset(Rect r, int dx, int dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// A view of 32-bit 0x00RRGGBB pixels; stride counts pixels.
struct PixelView {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
};

// An image owned by the caller or the driver, 0x00RRGGBB (cursor images: premultiplied ARGB).
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // width * height
};

using SurfaceId = uint32_t;   // one of our top-level windows; 0 is none
using ForeignId = uint64_t;   // another program's window (x11 only); 0 is none

enum class SurfaceKind {
    Main,     // an ordinary top-level window: the window manager may move it
    Dialog,   // transient for its owner
    Popup,    // a popup menu, a tooltip-like window: override-redirect, never managed
    Fullscreen // covers the whole screen above every other window
};

enum class CursorShape { Arrow, Cross, Wait, IBeam, Custom };

// A cursor image for CursorShape::Custom: ARGB, with its hot spot.
struct CursorImage {
    Image image;
    int hot_x = 0, hot_y = 0;
};

enum class MouseButton { Left, Right, Middle };

// What the global mouse observer reports of the right button: the press, each move while it is
// held, the release.
enum class GlobalPhase { Press, Move, Release };

// Modifier bits carried by input events.
enum Modifier : unsigned { ModShift = 1, ModControl = 2, ModAlt = 4 };

struct Event {
    enum class Kind {
        PointerMove,    // pos
        ButtonDown,     // pos, button
        ButtonUp,       // pos, button
        Wheel,          // pos, wheel_x / wheel_y, modifiers
        KeyDown,        // vk, ch (the character the key types, 0 if none), modifiers
        KeyUp,          // vk, modifiers
        FocusIn,        // surface got the keyboard focus
        FocusOut,       // surface lost it (win16 keeps its active window until another of
                        // its own surfaces gets FocusIn, as the platform's focus stays in the task)
        CloseRequest,   // the window manager asks the surface to close
        Moved,          // the window manager moved the surface; pos = new top-left
        Resized,        // the window manager changed its size; rect = new outer rectangle
        Minimized,      // the window manager iconified the surface
        Restored,       // the window manager showed the iconified surface again
        GlobalButton,   // the global mouse observer: the right button's phase, anywhere
        Quit            // no input can ever come again (the virtual desktop with nobody at the
                        // other end): the program is asked to end. A display that goes away
                        // ends the process in the driver, with a message.
    };
    Kind kind = Kind::PointerMove;
    SurfaceId surface = 0;  // the surface that has the pointer / focus, 0 for the root
    Point pos;              // screen coordinates
    Rect rect;              // Resized: screen coordinates
    MouseButton button = MouseButton::Left;
    int vk = 0;             // platform virtual-key code
    char32_t ch = 0;
    unsigned modifiers = 0;
    GlobalPhase phase = GlobalPhase::Press;  // GlobalButton
    int wheel_x = 0;        // Wheel: notches turned, positive to the right
    int wheel_y = 0;        // Wheel: notches turned, positive down (towards the end)
    uint64_t time_ms = 0;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::string_view name() const = 0;

    // --- the screen
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    virtual int screen_depth() const = 0;  // bits per pixel of the display
    // The monitors that show parts of the screen, in screen coordinates, the primary first;
    // one covering the whole screen when the display knows of none.
    virtual std::vector<Rect> monitors() = 0;
    // What the desktop's panels and docks leave to windows; the whole screen when they say nothing.
    virtual Rect work_area() = 0;
    // Reads what the screen shows inside rect (clipped to the screen: outside pixels are left
    // untouched in out). out has rect.width() * rect.height() pixels. False on failure.
    virtual bool read_screen(Rect rect, bool with_cursor, uint32_t* out) = 0;
    // Why the last read_screen failed, in words for the user (e.g. "The desktop portal refused
    // the screenshot"); empty when it worked.
    virtual std::string screen_read_failure() = 0;
    // Writes pixels straight onto the screen, over every window (inversion feedback). False when
    // the screen could not take them.
    virtual bool write_screen(Rect rect, const uint32_t* pixels) = 0;

    // --- our surfaces
    virtual SurfaceId create_surface(SurfaceKind kind, Rect outer, SurfaceId owner,
                                     std::string_view title) = 0;
    virtual void destroy_surface(SurfaceId) = 0;
    // Show, hide, move or resize a surface; false when the surface is unknown to the driver.
    virtual bool show_surface(SurfaceId, bool visible) = 0;
    virtual bool move_surface(SurfaceId, Rect outer) = 0;
    // Asks the window manager to iconify a shown surface; it reports Restored when the user brings
    // it back. False when nothing can show it as an icon (no window manager): it stays as it is.
    virtual bool minimize_surface(SurfaceId) = 0;
    virtual void raise_surface(SurfaceId) = 0;
    virtual void set_surface_title(SurfaceId, std::string_view title) = 0;
    // Shows the dirty part of the surface's backing buffer; the view is the whole buffer. False
    // when nothing could be shown (an unknown surface, a buffer the display cannot hold, no
    // memory for the transfer): the caller keeps the part dirty and offers it again later.
    virtual bool present(SurfaceId, PixelView buffer, Rect dirty) = 0;
    virtual void set_focus(SurfaceId) = 0;

    // --- other programs' windows (none on the virtual desktop: there they are our windows of
    // another task)
    virtual ForeignId foreign_window_at(Point screen) = 0;  // 0 when ours or the root is there
    virtual std::optional<Rect> foreign_rect(ForeignId, bool client_only) = 0;
    virtual std::string foreign_title(ForeignId) = 0;
    virtual bool foreign_visible(ForeignId) = 0;
    virtual void raise_foreign(ForeignId) = 0;
    virtual ForeignId active_foreign_window() = 0;  // 0 when one of ours or none is active
    // None of our windows is active any more (the active one hid or went, and none of ours takes
    // over): another program's top-most shown window becomes the active one, as the next
    // top-level window does on the platform. Returns it, 0 when there is none.
    virtual ForeignId activate_next_foreign() = 0;
    // The top-most surface of ours at a point, 0 when none (a foreign window or the root).
    virtual SurfaceId surface_at(Point screen) = 0;

    // --- input and time
    // Blocks until an event is pending or the monotonic clock reaches deadline_ms (no deadline
    // when nullopt). The virtual driver returns control to the test here.
    virtual void wait(std::optional<uint64_t> deadline_ms) = 0;
    virtual std::optional<Event> next_event() = 0;  // non-blocking
    virtual uint64_t now_ms() const = 0;
    virtual Point pointer_position() = 0;
    virtual void warp_pointer(Point) = 0;
    // Takes the pointer for surface (0: the whole screen, used when our window is hidden).
    virtual bool grab_pointer(SurfaceId, CursorShape, const CursorImage* custom) = 0;
    virtual void release_pointer() = 0;
    virtual void set_cursor(SurfaceId, CursorShape, const CursorImage* custom) = 0;
    // Reports right-button presses, moves and releases anywhere as GlobalButton events while on.
    virtual void set_global_mouse_observer(bool on) = 0;
    // After a GlobalButton press: consume it (it stays ours, with its moves and release), or let
    // it go on to the window under the pointer as if nobody watched.
    virtual void decide_global_button(bool consume) = 0;

    // --- services
    virtual void beep() = 0;
    // Offers data to the desktop's clipboard: image/png and image/bmp encodings of one picture.
    virtual bool offer_clipboard(std::vector<uint8_t> png, std::vector<uint8_t> bmp) = 0;
    // The program's own run (not a test's): what it last offered stays on the clipboard after
    // the driver ends, with a clipboard manager or a small process that keeps it.
    virtual void keep_clipboard_after_exit() = 0;
};

// Creates the driver named (exactly "x11" or "virtual"). On failure returns null and fills error.
std::unique_ptr<Driver> create_driver(std::string_view name, std::string& error);

}  // namespace win16::driver
