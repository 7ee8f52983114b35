// Reads what the screen shows: XShmGetImage into a shared segment when the server allows it (a
// local connection with MIT-SHM), XGetImage otherwise or after the shared path failed once.
// PICTAVO_X11_NO_SHM=1 in the environment, read when the driver starts, forces the plain path.
#pragma once

#include <cstdint>
#include <memory>

#include "driver.h"
#include "x11/connection.h"
#include "x11/shm_segment.h"

namespace win16::driver::x11 {

class ScreenReader {
public:
    explicit ScreenReader(const Connection& connection);

    // The driver's read_screen: rect is clipped to the screen, pixels outside stay as they are.
    bool read(Rect rect, bool with_cursor, uint32_t* out);

    // Draws the pointer into pixels of rect read some other way, as read(with_cursor) does.
    void add_cursor(Rect rect, uint32_t* out) const;

    // Whether reads go through shared memory (it can turn false after a failure).
    bool uses_shared_memory() const { return shm_allowed_; }

    // The shared segment holds this much of a read at a time (at least one row).
    static constexpr size_t kBandBytes = 1 << 19;

private:
    bool read_shared(Rect area, uint32_t* out, int out_stride);
    bool read_plain(Rect area, uint32_t* out, int out_stride);

    const Connection& connection_;
    bool shm_allowed_;
    bool cursor_available_;
    std::unique_ptr<ShmSegment> segment_;
};

}  // namespace win16::driver::x11
