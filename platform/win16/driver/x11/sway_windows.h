// Native Wayland windows on sway, which XWayland knows nothing of: found, measured, named and
// focused through sway's IPC. X windows (sway's "xwayland" views) are left to ForeignWindows,
// which knows their frames and clients exactly. Other compositors have no such interface: there
// a native window is invisible to Pictavo, and picking it picks what X sees at that point.
#pragma once

#include <optional>
#include <string>

#include "driver.h"
#include "x11/sway_ipc.h"
#include "x11/sway_tree.h"

namespace win16::driver::x11 {

class SwayWindows {
public:
    explicit SwayWindows(SwayIpc ipc) : ipc_(std::move(ipc)) {}

    // A ForeignId for a sway con: above every X window id (those have 29 bits).
    static bool is_native(ForeignId id) { return (id & kNativeBit) != 0; }

    // The native window shown top-most at the point; 0 when an X window (or nothing) is there.
    ForeignId at(Point screen);
    std::optional<Rect> rect(ForeignId id, bool client_only);
    std::string title(ForeignId id);
    bool visible(ForeignId id) { return find(id).has_value(); }
    void raise(ForeignId id);
    // The focused window when it is a native one; 0 otherwise (an X window, or nothing).
    ForeignId active();

private:
    static constexpr ForeignId kNativeBit = ForeignId{1} << 62;
    static ForeignId id_of(const SwayView& view) { return kNativeBit | static_cast<ForeignId>(view.id); }
    std::vector<SwayView> views();
    std::optional<SwayView> find(ForeignId id);

    SwayIpc ipc_;
};

}  // namespace win16::driver::x11
