// X errors, recorded for the requests that caused them. Xlib reports errors asynchronously to one
// process-wide handler; an ErrorTrap marks the requests made while it lives, so that the code that
// sent them can ask "did that work?" instead of the whole program ignoring every error.
#pragma once

#include "x11/xlib.h"

#include <optional>

namespace win16::driver::x11 {

struct XErrorRecord {
    int error_code = 0;
    int request_code = 0;
    int minor_code = 0;
    unsigned long serial = 0;
};

// Installs the process's error handlers for a display (once per connection): errors outside any
// trap are printed, a lost connection ends the program with a message and exit code 1.
void watch_display_errors(Display* display);
void forget_display_errors(Display* display);

// Collects the errors of the requests sent on one display while it lives. Traps nest; an error goes
// to the innermost trap that was set before its request.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has answered every request sent so far, then tells whether any of the
    // trapped ones failed.
    bool failed();
    const std::optional<XErrorRecord>& first_error() const { return first_error_; }

private:
    friend int record_x_error(Display*, XErrorEvent*);

    Display* display_;
    unsigned long first_serial_;
    ErrorTrap* outer_;
    unsigned long synced_until_ = 0;  // the next request at the last sync
    std::optional<XErrorRecord> first_error_;
};

}  // namespace win16::driver::x11
