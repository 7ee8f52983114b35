/*
 * Decides by two tests, the cheap one first: the environment variable, then the names of the
 * server's RandR outputs, of which one match is enough. No RandR, no screen resources or an X
 * error caught on the way all count as no.
 */
#include "x11/xwayland.h"

#include <cstdlib>
#include <cstring>

#include <X11/extensions/Xrandr.h>

#include "x11/error_trap.h"

namespace win16::driver::x11 {

bool is_xwayland_session(const Connection& connection) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) return false;
    Display* display = connection.display();
    int event_base = 0, error_base = 0;
    if (!XRRQueryExtension(display, &event_base, &error_base)) return false;
    ErrorTrap trap(display);
    // The Current form returns what the server already knows, without a slow probe for newly
    // attached displays.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, connection.root());
    if (!resources) return false;
    bool xwayland = false;
    for (int i = 0; i < resources->noutput && !xwayland; ++i) {
        if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i])) {
            xwayland = output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
            XRRFreeOutputInfo(output);
        }
    }
    XRRFreeScreenResources(resources);
    return xwayland && !trap.failed();
}

}  // namespace win16::driver::x11
