/*
 * Decides whether this process is the first for a given key by taking an exclusive flock on a file
 * named after it. The constructor ends in one of three states: lock held (fd_ open), another copy
 * running, or error_ set; in the last two fd_ is -1.
 */
#include "startup/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace win16::startup {
namespace {

// A folder only this user can write: $XDG_RUNTIME_DIR, else /tmp/pictavo-<uid> made 0700 and
// checked to be ours and not a link (another user could have planted one).
std::string private_folder(std::string& error) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat st {};
        if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            return runtime;
    }
    std::string folder = "/tmp/pictavo-" + std::to_string(getuid());
    // A folder left by an earlier run is fine here, because the check below judges whatever is
    // there.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0) {
        error = folder + " is not a private folder of this user";
        return {};
    }
    return folder;
}

std::string safe_name(std::string_view key) {
    std::string out;
    // Slashes and colons turn into underscores, so the key stays one file name: "x11-:0" gives
    // "x11-_0".
    for (char c : key.substr(0, 100)) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    return out;
}

}  // namespace

InstanceLock::InstanceLock(std::string_view key) {
    std::string folder = private_folder(error_);
    if (folder.empty()) return;
    std::string path = folder + "/pictavo-" + safe_name(key) + ".lock";
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would hold
    // the lock after this process ends.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + path + ": " + std::strerror(errno);
        return;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other copy to end.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) another_copy_runs_ = true;
        else error_ = "cannot lock " + path + ": " + std::strerror(errno);
        close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
}

}  // namespace win16::startup
