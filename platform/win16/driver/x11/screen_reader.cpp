#include "x11/screen_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "x11/cursor_overlay.h"
#include "x11/error_trap.h"
#include "x11/pixel_format.h"
#include "x11/xwayland.h"

namespace win16::driver::x11 {

namespace {

#ifdef MADV_POPULATE_READ
constexpr int kPopulateRead = MADV_POPULATE_READ;
#else
constexpr int kPopulateRead = 22;  // Linux 5.14; older kernels refuse it harmlessly
#endif

bool shm_forced_off() {
    const char* value = std::getenv("PICTAVO_X11_NO_SHM");
    return value && std::strcmp(value, "1") == 0;
}

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

ScreenReader::ScreenReader(const Connection& connection) : connection_(connection) {
    Display* display = connection.display();
    shm_allowed_ = !shm_forced_off() && XShmQueryExtension(display);
    int event_base = 0, error_base = 0;
    cursor_available_ = XFixesQueryExtension(display, &event_base, &error_base);
    if (is_xwayland_session(connection)) wayland_ = std::make_unique<WaylandScreen>(connection.screen_rect());
}

bool ScreenReader::read(Rect rect, bool with_cursor, uint32_t* out) {
    failure_.clear();
    if (rect.empty()) return true;
    if (!out) {
        failure_ = "The screen could not be read: there was no room for its pixels.";
        return false;
    }
    const Rect area = intersect(rect, connection_.screen_rect());
    if (area.empty()) return true;
    const int stride = rect.width();
    uint32_t* first = out + static_cast<size_t>(area.top - rect.top) * stride + (area.left - rect.left);

    if (wayland_) {
        // What we asked of XWayland (a window of ours unmapped, say) reaches the compositor
        // before it is asked for the screen.
        XSync(connection_.display(), False);
        if (!wayland_->read(area, first, stride)) {
            failure_ = wayland_->failure();
            return false;
        }
        draw_cursor_into(rect, area, with_cursor, out);
        return true;
    }

    bool done = shm_allowed_ && read_shared(area, first, stride);
    if (!done && shm_allowed_) {
        // The server refused shared memory (or the segment could not be had): stay with the
        // plain path from now on rather than failing every read twice.
        shm_allowed_ = false;
        segment_.reset();
    }
    if (!done) done = read_plain(area, first, stride);
    if (!done) {
        failure_ = "The X server did not hand over the screen's pixels.";
        return false;
    }
    draw_cursor_into(rect, area, with_cursor, out);
    return true;
}

void ScreenReader::add_cursor(Rect rect, uint32_t* out) const {
    const Rect area = intersect(rect, connection_.screen_rect());
    if (area.empty() || !out) return;
    draw_cursor_into(rect, area, true, out);
}

void ScreenReader::draw_cursor_into(Rect rect, Rect area, bool with_cursor, uint32_t* out) const {
    if (!with_cursor || !cursor_available_) return;
    if (const auto cursor = current_cursor(connection_.display())) draw_cursor(*cursor, rect, area, out);
}

bool ScreenReader::read_shared(Rect area, uint32_t* out, int out_stride) {
    Display* display = connection_.display();
    // Band by band through one small segment: its pages are made and mapped once and stay in the
    // cache while they are converted, where a screen-sized segment would cost thousands of fresh
    // pages on both sides for every grab. The server is held for the bands, so that together
    // they show one moment, as a single request would.
    const unsigned width = static_cast<unsigned>(area.width());
    XImage* image = XShmCreateImage(display, connection_.visual(), static_cast<unsigned>(connection_.depth()),
                                    ZPixmap, nullptr, nullptr, width, 1);
    if (!image) return false;
    const auto format = PixelFormat::of(*image);
    const size_t row_bytes = static_cast<size_t>(image->bytes_per_line);
    const int band_rows = static_cast<int>(std::clamp<size_t>(kBandBytes / row_bytes, 1, static_cast<size_t>(area.height())));
    const size_t needed = row_bytes * static_cast<size_t>(band_rows);
    if (format && (!segment_ || segment_->size() < needed)) {
        segment_.reset();
        segment_ = ShmSegment::create(display, needed);
        if (segment_) madvise(segment_->data(), needed, kPopulateRead);  // map it in one call
    }
    bool ok = format && segment_;
    if (ok) {
        image->data = segment_->data();
        image->obdata = reinterpret_cast<char*>(segment_->info());
        ErrorTrap trap(display);
        const bool hold = area.height() > band_rows;
        if (hold) XGrabServer(display);
        for (int top = area.top; ok && top < area.bottom; top += band_rows) {
            image->height = std::min(band_rows, area.bottom - top);
            ok = XShmGetImage(display, connection_.root(), image, area.left, top, AllPlanes);
            if (ok) image_to_xrgb(*image, *format, out + static_cast<size_t>(top - area.top) * out_stride, out_stride);
        }
        if (hold) XUngrabServer(display);
        ok = !trap.failed() && ok;
    }
    // The data and segment info are ours; Xlib must free only the header.
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
    return ok;
}

bool ScreenReader::read_plain(Rect area, uint32_t* out, int out_stride) {
    Display* display = connection_.display();
    ErrorTrap trap(display);
    std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, connection_.root(), area.left, area.top,
                  static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                  AllPlanes, ZPixmap));
    if (!image || trap.failed()) return false;
    const auto format = PixelFormat::of(*image);
    if (!format || image->width != area.width() || image->height != area.height()) return false;
    image_to_xrgb(*image, *format, out, out_stride);
    return true;
}

}  // namespace win16::driver::x11
