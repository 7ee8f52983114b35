#include "driver/x11/connection.h"

#include "driver/x11/error_trap.h"

namespace win16::driver::x11 {

std::unique_ptr<Connection> Connection::open(const char* display_name, std::string& error) {
    Display* display = XOpenDisplay(display_name);
    if (!display) {
        error = std::string("cannot open display '") + XDisplayName(display_name) + "'";
        return nullptr;
    }
    return std::make_unique<Connection>(display);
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
    XSync(display_, False);
    forget_display_errors(display_);
    XCloseDisplay(display_);
}

}  // namespace win16::driver::x11
