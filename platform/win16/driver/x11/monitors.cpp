/*
 * Finds out from the X server and the window manager how the screen is divided, falling back to
 * the whole screen when the answer is missing or unusable. The monitor list is clipped and ordered
 * first, then rid of enclosing and repeated rectangles, so it is never returned empty. The work
 * area takes two property reads, since the current desktop's number decides which part of the
 * second property to fetch.
 */
#include "x11/monitors.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include "x11/error_trap.h"
#include "x11/properties.h"

namespace win16::driver::x11 {
namespace {

// Shared edges count as inside, so equal rectangles contain each other; the caller has to rule out
// equals itself.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

std::vector<Rect> monitor_rects(const Connection& connection) {
    const Rect screen{0, 0, connection.width(), connection.height()};
    std::vector<Rect> result;
    Display* display = connection.display();
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    // XRRGetMonitors came with RandR 1.5, so an older server is treated like one without the
    // extension.
    if (XRRQueryExtension(display, &event_base, &error_base) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        if (XRRMonitorInfo* list = XRRGetMonitors(display, connection.root(), True, &count)) {
            for (int i = 0; i < count; ++i) {
                const XRRMonitorInfo& m = list[i];
                Rect r{std::max(m.x, screen.left), std::max(m.y, screen.top),
                       std::min(m.x + m.width, screen.right), std::min(m.y + m.height, screen.bottom)};
                // A monitor wholly outside the screen comes out of the clipping empty.
                if (r.empty()) continue;
                if (m.primary) result.insert(result.begin(), r);
                else result.push_back(r);
            }
            XRRFreeMonitors(list);
        }
    }
    // An output split by xrandr --setmonitor keeps its own monitor, the size of all of it: the
    // parts are what the user sees as monitors.
    std::vector<Rect> parts;
    // When a monitor spanning 0 to 3840 is cut at 1920, the whole contains each half and is
    // dropped, and the halves stay. Equal rectangles, as from mirrored outputs, are no split: the
    // first is kept and the repeats are skipped. Order is preserved, so a primary that survives
    // stays in front.
    for (const Rect& m : result) {
        const bool split = std::any_of(result.begin(), result.end(), [&m](const Rect& other) {
            return other != m && contains(m, other);
        });
        const bool again = std::find(parts.begin(), parts.end(), m) != parts.end();
        if (!split && !again) parts.push_back(m);
    }
    if (parts.empty()) parts.push_back(screen);
    return parts;
}

Rect desktop_work_area(const Connection& connection) {
    const Rect screen = connection.screen_rect();
    Display* display = connection.display();
    const Window root = connection.root();
    // The window manager's properties: untrusted, read with bounds and checked.
    const Atom current_desktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    const Atom workarea = XInternAtom(display, "_NET_WORKAREA", False);
    unsigned long desktop = 0;
    if (auto current = read_longs(display, root, current_desktop, XA_CARDINAL, 1)) desktop = (*current)[0];
    // Bounds the offset computed from this number below; an absurd desktop gets the whole screen.
    if (desktop > 1024) return screen;
    ErrorTrap trap(display);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The property is a flat list of x, y, width and height for each desktop, and the offset
    // counts 32-bit items: desktop 2 starts at item 8.
    const int status = XGetWindowProperty(display, root, workarea, static_cast<long>(desktop * 4), 4, False,
                                          XA_CARDINAL, &type, &format, &items, &remaining, &data);
    Rect area = screen;
    if (status == Success && !trap.failed() && data && type == XA_CARDINAL && format == 32 && items == 4) {
        const auto* v = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
        // The values are unsigned, so a negative number appears as a huge one and is refused;
        // below 32768 the sums also stay well within int.
        if (v[0] < 32768 && v[1] < 32768 && v[2] < 32768 && v[3] < 32768) {
            const int x = static_cast<int>(v[0]), y = static_cast<int>(v[1]);
            const Rect announced{x, y, x + static_cast<int>(v[2]), y + static_cast<int>(v[3])};
            const Rect clipped{std::max(announced.left, screen.left), std::max(announced.top, screen.top),
                               std::min(announced.right, screen.right), std::min(announced.bottom, screen.bottom)};
            if (!clipped.empty()) area = clipped;
        }
    }
    // Xlib may have returned data that the checks above refused, so it is freed on either outcome.
    if (data) XFree(data);
    return area;
}

}  // namespace win16::driver::x11
