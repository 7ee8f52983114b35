// Single instance per user and display: a lock on a file in the user's private runtime folder.
// The OS drops the lock when the process ends, however it ends, so it never goes stale.
#pragma once

#include <string>
#include <string_view>

namespace win16::startup {

class InstanceLock {
public:
    // key names the display ("x11::0", "virtual-1234"); only a safe subset of it is used.
    explicit InstanceLock(std::string_view key);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool another_copy_runs() const { return another_copy_runs_; }
    const std::string& error() const { return error_; }  // set when no lock could be made

private:
    int fd_ = -1;
    bool another_copy_runs_ = false;
    std::string error_;
};

}  // namespace win16::startup
