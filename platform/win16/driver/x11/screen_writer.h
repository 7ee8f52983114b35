// Writes pixels straight onto the screen, over every window: the screen DC's read-modify-write
// (inversion feedback). Drawn on the root window through a GC with IncludeInferiors, which the
// server applies over the children; without a compositor that is what the user sees.
#pragma once

#include <cstdint>

#include "driver.h"
#include "x11/connection.h"

namespace win16::driver::x11 {

class ScreenWriter {
public:
    explicit ScreenWriter(const Connection& connection);
    ~ScreenWriter();
    ScreenWriter(const ScreenWriter&) = delete;
    ScreenWriter& operator=(const ScreenWriter&) = delete;

    // pixels holds rect.width() x rect.height() pixels; the part off the screen is dropped.
    bool write(Rect rect, const uint32_t* pixels);  // false: the pixels could not be sent

private:
    const Connection& connection_;
    GC gc_;
};

}  // namespace win16::driver::x11
