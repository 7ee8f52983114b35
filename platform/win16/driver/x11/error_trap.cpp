#include "x11/error_trap.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace win16::driver::x11 {

namespace {

// Xlib's handlers receive no user data, so the traps of each open display are found here. This is
// the one piece of process-wide state of the driver, and only the handlers and traps touch it.
struct DisplayTraps {
    Display* display = nullptr;
    ErrorTrap* innermost = nullptr;
    int untrapped_reported = 0;
};

std::vector<DisplayTraps>& registry() {
    static std::vector<DisplayTraps> displays;
    return displays;
}

DisplayTraps* traps_of(Display* display) {
    for (DisplayTraps& entry : registry())
        if (entry.display == display) return &entry;
    return nullptr;
}

constexpr int kMaxUntrappedReports = 20;

void report_untrapped(Display* display, const XErrorEvent& error, DisplayTraps* traps) {
    if (traps) {
        if (traps->untrapped_reported >= kMaxUntrappedReports) return;
        ++traps->untrapped_reported;
    }
    char text[160] = {};
    XGetErrorText(display, error.error_code, text, sizeof text);
    std::fprintf(stderr, "pictavo: X error: %s (request %d.%d, serial %lu)\n", text,
                 static_cast<int>(error.request_code), static_cast<int>(error.minor_code),
                 error.serial);
}

[[noreturn]] int connection_lost(Display*) {
    // The connection is gone, and with it every grab this program held: the server dropped them
    // when it closed the connection. Nothing is left to release.
    std::fputs("pictavo: lost the connection to the X server\n", stderr);
    std::exit(1);
}

}  // namespace

int record_x_error(Display* display, XErrorEvent* error) {
    DisplayTraps* traps = traps_of(display);
    for (ErrorTrap* trap = traps ? traps->innermost : nullptr; trap; trap = trap->outer_) {
        if (error->serial >= trap->first_serial_) {
            if (!trap->first_error_)
                trap->first_error_ = XErrorRecord{error->error_code, error->request_code,
                                                  error->minor_code, error->serial};
            return 0;
        }
    }
    report_untrapped(display, *error, traps);
    return 0;
}

void watch_display_errors(Display* display) {
    XSetErrorHandler(record_x_error);
    XSetIOErrorHandler(connection_lost);
    if (!traps_of(display)) registry().push_back(DisplayTraps{display, nullptr, 0});
}

void forget_display_errors(Display* display) {
    auto& displays = registry();
    std::erase_if(displays, [display](const DisplayTraps& entry) { return entry.display == display; });
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), first_serial_(NextRequest(display)), outer_(nullptr) {
    if (DisplayTraps* traps = traps_of(display)) {
        outer_ = traps->innermost;
        traps->innermost = this;
    }
}

ErrorTrap::~ErrorTrap() {
    // Errors of our requests that are still on their way must not land in an outer trap.
    if (NextRequest(display_) != synced_until_) XSync(display_, False);
    if (DisplayTraps* traps = traps_of(display_)) {
        if (traps->innermost == this) traps->innermost = outer_;
    }
}

bool ErrorTrap::failed() {
    XSync(display_, False);
    synced_until_ = NextRequest(display_);
    return first_error_.has_value();
}

}  // namespace win16::driver::x11
