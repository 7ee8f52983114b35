/*
 * Turns the URI of a screenshot file into pixels and removes the file on the way. The URI becomes
 * a local path, the opened descriptor is checked for type, owner and size, and the bytes are read
 * into memory, from which the PNG is decoded. A step that fails returns nothing and leaves its
 * reason in error.
 */
#include "x11/screenshot_file.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <png.h>

namespace win16::driver::x11 {
namespace {

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) close(fd);
    }
};

// The local path of a file:// URI (percent-escapes decoded by GLib); nothing for any other kind,
// or for a file on another host.
std::optional<std::string> local_path(const std::string& uri) {
    if (uri.rfind("file://", 0) != 0) return std::nullopt;
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    std::optional<std::string> result;
    if (path && (!host || !*host || std::strcmp(host, "localhost") == 0)) result = std::string(path);
    g_free(path);
    g_free(host);
    return result;
}

// Fills data to the size the caller took from fstat. Short reads carry on from done; an end of
// file before the buffer is full is a failure.
bool read_all(int fd, std::vector<unsigned char>& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    unsigned char more;
    return read(fd, &more, 1) == 0;  // the file did not grow while it was read
}

std::optional<Image> decode_png(const std::vector<unsigned char>& data, std::string& error,
                                const ScreenshotFileLimits& limits) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        error = std::string("it is not a PNG picture (") + png.message + ")";
        return std::nullopt;
    }
    const auto width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    // Checked on the header alone, before the pixel buffer is allocated, so a small file declaring
    // a huge picture costs no memory.
    if (png.width == 0 || png.height == 0 || png.width > static_cast<unsigned>(limits.max_side) ||
        png.height > static_cast<unsigned>(limits.max_side) ||
        static_cast<size_t>(png.width) * png.height > limits.max_pixels) {
        png_image_free(&png);
        error = "its picture is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                " pixels, too large to be a screen";
        return std::nullopt;
    }
    // Blue, green, red, alpha bytes are one little-endian 0xAARRGGBB pixel; the alpha is dropped.
    png.format = PNG_FORMAT_BGRA;
    Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    // A row stride of 0 means rows packed without padding, which is how the buffer is sized.
    const bool ok = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr);
    if (!ok) {
        error = std::string("its PNG data is damaged (") + png.message + ")";
        png_image_free(&png);
        return std::nullopt;
    }
    for (auto& pixel : image.pixels) pixel &= 0x00FFFFFFu;
    return image;
}

}  // namespace

std::optional<Image> read_screenshot_file(const std::string& uri, std::string& error,
                                          const ScreenshotFileLimits& limits) {
    const auto path = local_path(uri);
    if (!path) {
        error = "the screenshot was not handed over as a local file";
        return std::nullopt;
    }
    // O_NOFOLLOW refuses a symbolic link as the last part of the path; O_NONBLOCK keeps the open
    // from hanging on a FIFO, which the S_ISREG test then turns away.
    FdCloser file{open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        error = "the screenshot file cannot be opened (" + std::string(std::strerror(errno)) + ")";
        return std::nullopt;
    }
    struct stat info{};
    // Asks about the descriptor, not the path, so the answers hold for the very file that is read
    // below.
    if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        error = "the screenshot file is not a plain file of this user's";
        return std::nullopt;
    }
    if (info.st_size <= 0 || static_cast<uintmax_t>(info.st_size) > limits.max_bytes) {
        error = "the screenshot file has an implausible size (" + std::to_string(info.st_size) + " bytes)";
        return std::nullopt;
    }
    std::vector<unsigned char> data(static_cast<size_t>(info.st_size));
    const bool complete = read_all(file.fd, data);
    // The file is removed only when the name still leads to the file that was read: someone may
    // have put another in its place meanwhile.
    struct stat now{};
    // Device and inode together identify a file, and lstat describes a link itself rather than its
    // target. This runs before the result of the read is looked at, so a file that was cut short
    // or does not decode is removed too.
    if (lstat(path->c_str(), &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino)
        unlink(path->c_str());
    if (!complete) {
        error = "the screenshot file could not be read whole";
        return std::nullopt;
    }
    return decode_png(data, error, limits);
}

}  // namespace win16::driver::x11
