// A System V shared memory segment attached to the X server, for XShmGetImage. The segment is
// marked for removal as soon as both sides are attached, so it cannot outlive the program.
#pragma once

#include <cstddef>
#include <memory>

#include "x11/xlib.h"

namespace win16::driver::x11 {

class ShmSegment {
public:
    // A segment of at least size bytes attached to the server, or null when that fails (no
    // MIT-SHM, a remote server, no shared memory left).
    static std::unique_ptr<ShmSegment> create(Display* display, size_t size);
    ShmSegment(Display* display, size_t size);  // use create()
    ~ShmSegment();
    ShmSegment(const ShmSegment&) = delete;
    ShmSegment& operator=(const ShmSegment&) = delete;

    size_t size() const { return size_; }
    char* data() const { return info_.shmaddr; }
    XShmSegmentInfo* info() { return &info_; }

private:
    bool attach();

    Display* display_;
    size_t size_;
    XShmSegmentInfo info_{};
    bool attached_locally_ = false;
    bool attached_to_server_ = false;
};

}  // namespace win16::driver::x11
