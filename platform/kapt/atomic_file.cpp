// The temporary file, its flush, and the rename.
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kapt {

namespace {

// Writes everything through a descriptor, going on after short writes and interruptions; the
// first error is kept and later writes are dropped.
class FileSink : public ByteSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    void write(std::span<const uint8_t> bytes) override {
        while (!bytes.empty() && error_ == 0) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                return;
            }
            bytes = bytes.subspan(static_cast<size_t>(n));
        }
    }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

WORD code_for_write_error(int error) {
    return (error == ENOSPC || error == EDQUOT) ? kDibDiskFull : kDibWriteFailed;
}

// The permissions a new file gets from the umask, read without changing it.
mode_t new_file_mode() {
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0) mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// A replaced file keeps its permissions; a new one gets those any program would give it.
void set_final_mode(int fd, const std::string& target) {
    struct stat st{};
    mode_t mode = (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 0777) : new_file_mode();
    (void)::fchmod(fd, mode);  // the file is usable either way
}

// Holds the temporary file until it is renamed; removes it on every other way out.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string folder) : path_(std::move(folder) + "/.pictavo-save-XXXXXX") {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) open_error_ = errno;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_ && open_error_ == 0) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    int open_error() const { return open_error_; }
    int fd() const { return fd_; }
    // Closes the file; a failing close can be the first report of a full disk.
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    bool rename_to(const std::string& target) {
        renamed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::string path_;
    int fd_ = -1;
    int open_error_ = 0;
    bool renamed_ = false;
};

// The folder of a path, for the temporary file; empty when the path names no file.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash + 1 == path.size()) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void flush_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);  // the rename is done; this only hurries it to the disk
    ::close(fd);
}

}  // namespace

WORD write_file_atomically(const char* path, const std::function<void(ByteSink&)>& produce) {
    if (!path) return kDibBadPath;
    size_t length = ::strnlen(path, PATH_MAX);
    if (length == 0 || length >= PATH_MAX) return kDibBadPath;
    std::string target(path, length);
    std::string folder = folder_of(target);
    if (folder.empty()) return kDibBadPath;

    TemporaryFile temporary(folder);
    if (!temporary.opened()) {
        int e = temporary.open_error();
        return (e == ENOSPC || e == EDQUOT) ? kDibDiskFull : kDibCannotCreate;
    }
    FileSink sink(temporary.fd());
    produce(sink);
    if (sink.error()) return code_for_write_error(sink.error());
    set_final_mode(temporary.fd(), target);
    if (::fsync(temporary.fd()) != 0) return code_for_write_error(errno);
    if (int e = temporary.close()) return code_for_write_error(e);
    if (!temporary.rename_to(target)) return kDibCannotReplace;
    flush_folder(folder);
    return kDibOk;
}

}  // namespace kapt
