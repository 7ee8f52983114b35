/*
 * Opens the X display, turns away one whose default visual cannot be drawn on, and caches the
 * screen's properties for the life of the connection. The raw display goes into a Connection
 * before its visual is checked, so the refusal closes it through the destructor.
 */
#include "x11/connection.h"

#include "x11/error_trap.h"

namespace win16::driver::x11 {

std::unique_ptr<Connection> Connection::open(const char* display_name, std::string& error) {
    Display* display = XOpenDisplay(display_name);
    const std::string name = XDisplayName(display_name);
    if (!display) {
        error = name.empty() ? "cannot open display (DISPLAY is not set)"
                             : "cannot open display '" + name + "'";
        return nullptr;
    }
    auto connection = std::make_unique<Connection>(display);
    if (!connection->has_true_colour()) {
        error = "display '" + name + "' has no true-colour visual (depth " +
                std::to_string(connection->depth()) + "): 16, 24 or 32-bit colour is needed";
        return nullptr;
    }
    return connection;
}

// An 8-bit TrueColor visual is refused as well; 15 admits displays with 5 bits per channel.
bool Connection::has_true_colour() const {
    return (visual_->c_class == TrueColor || visual_->c_class == DirectColor) && depth_ >= 15;
}

Connection::Connection(Display* display)
    : display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      depth_(DefaultDepth(display, screen_)),
      width_(DisplayWidth(display, screen_)),
      height_(DisplayHeight(display, screen_)),
      atoms_(Atoms::intern(display)) {
    watch_display_errors(display_);
}

Connection::~Connection() {
    // The round trip brings in errors of requests still in flight while the display is watched.
    XSync(display_, False);
    forget_display_errors(display_);
    XCloseDisplay(display_);
}

}  // namespace win16::driver::x11
