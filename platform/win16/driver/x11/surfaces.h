// Our top-level windows ("surfaces"). Each is an undecorated X window at exactly the outer
// rectangle win16 asks for, with a server-side pixmap as its backing store: present() puts the
// changed part of win16's buffer into the pixmap and copies it to the window, and exposures are
// repaired from the pixmap without asking win16 to draw.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "driver.h"
#include "x11/connection.h"

namespace win16::driver::x11 {

struct Surface {
    Window window = 0;
    SurfaceKind kind = SurfaceKind::Main;
    Rect outer;             // as last asked or reported
    bool visible = false;
    Pixmap backing = 0;     // 0 until the first present
    int backing_width = 0, backing_height = 0;
    bool iconic = false;    // iconified by us or by the window manager
    bool size_held = false; // its size hints ask for exactly this size
};

// What a ConfigureNotify changed: the new outer rectangle, and whether its size is new.
struct Reconfigured {
    Rect outer;
    bool resized = false;
};

class SurfaceTable {
public:
    explicit SurfaceTable(const Connection& connection);
    ~SurfaceTable();
    SurfaceTable(const SurfaceTable&) = delete;
    SurfaceTable& operator=(const SurfaceTable&) = delete;

    SurfaceId create(SurfaceKind kind, Rect outer, SurfaceId owner, std::string_view title);
    void destroy(SurfaceId id);
    bool show(SurfaceId id, bool visible);  // false: no such surface
    bool move(SurfaceId id, Rect outer);
    // Asks the window manager to iconify it (ICCCM WM_CHANGE_STATE); false without one.
    bool minimize(SurfaceId id);
    void raise(SurfaceId id);
    // Size hints that allow only the present size, or any again. sway floats such a window when
    // it maps it, at that size, instead of tiling it first.
    void hold_size(SurfaceId id, bool held);
    void set_title(SurfaceId id, std::string_view title);
    bool present(SurfaceId id, PixelView buffer, Rect dirty);
    void focus(SurfaceId id);

    const Surface* find(SurfaceId id) const;
    bool any_visible() const;
    SurfaceId id_of(Window window) const;  // 0 when the window is not one of ours
    Window window_of(SurfaceId id) const;  // 0 when there is no such surface

    // --- what the X events of our windows ask
    void repaint(Window window, Rect area);  // Expose: from the backing pixmap
    // ConfigureNotify: the new place and size in screen coordinates when either changed.
    std::optional<Reconfigured> configured(const XConfigureEvent& event);
    // PropertyNotify: when the window manager changed WM_STATE of one of ours between iconic and
    // normal, whether it is iconic now; nothing for any other change.
    std::optional<bool> iconic_changed(const XPropertyEvent& event);

private:
    Surface* lookup(SurfaceId id);
    Window create_window(SurfaceKind kind, Rect placed);
    // Class, protocols, pid, decorations, window type and owner: what window managers read.
    void describe_to_window_manager(Window window, SurfaceKind kind, Window owner);
    void set_position_hints(const Surface& surface);
    void ensure_backing(Surface& surface, int width, int height);

    const Connection& connection_;
    GC gc_;
    SurfaceId next_id_ = 1;
    std::unordered_map<SurfaceId, Surface> surfaces_;
    std::unordered_map<Window, SurfaceId> by_window_;
};

}  // namespace win16::driver::x11
