/*
 * Creates a System V segment, maps it into this process and then asks the X server to map the same
 * one. create() hands a segment out only when all of these steps worked. After a partial failure
 * the destructor undoes just the steps recorded in the two attached flags.
 */
#include "x11/shm_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "x11/error_trap.h"

namespace win16::driver::x11 {

std::unique_ptr<ShmSegment> ShmSegment::create(Display* display, size_t size) {
    auto segment = std::make_unique<ShmSegment>(display, size);
    if (!segment->attach()) return nullptr;
    return segment;
}

ShmSegment::ShmSegment(Display* display, size_t size) : display_(display), size_(size) {
    info_.shmid = -1;
    info_.shmaddr = nullptr;
}

bool ShmSegment::attach() {
    info_.shmid = shmget(IPC_PRIVATE, size_, IPC_CREAT | 0600);
    if (info_.shmid < 0) return false;
    void* address = shmat(info_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(info_.shmid, IPC_RMID, nullptr);
        info_.shmid = -1;
        return false;
    }
    info_.shmaddr = static_cast<char*>(address);
    info_.readOnly = False;
    attached_locally_ = true;

    ErrorTrap trap(display_);
    const bool sent = XShmAttach(display_, &info_);
    // A refusal by the server arrives as an X error rather than in the return value, so both are
    // checked.
    attached_to_server_ = sent && !trap.failed();
    // Both sides hold it now (or the server never will): the last detach frees it.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    return attached_to_server_;
}

ShmSegment::~ShmSegment() {
    if (attached_to_server_) {
        XShmDetach(display_, &info_);
        // Makes the server process the detach before the local mapping goes.
        XSync(display_, False);
    }
    if (attached_locally_) shmdt(info_.shmaddr);
}

}  // namespace win16::driver::x11
