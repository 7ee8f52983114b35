/*
 * Covers the whole screen with one window painted from a frozen picture, and lets the program draw
 * on that picture instead of on the real screen. show uploads the picture to a pixmap and keeps it
 * twice in memory; from then on write changes the drawn copy and the pixmap, read answers from the
 * drawn copy alone, and clean compares the two copies. hide gives up the pictures and the pixmap,
 * while the window and its graphics context are made at the first show and last until destruction.
 */
#include "x11/feedback_overlay.h"

#include <algorithm>
#include <cstring>

#include "x11/error_trap.h"
#include "x11/outgoing_image.h"

namespace win16::driver::x11 {

FeedbackOverlay::FeedbackOverlay(const Connection& connection) : connection_(connection) {}

// hide comes first because it still needs the window. The connection is only referenced, so it
// must outlive this object.
FeedbackOverlay::~FeedbackOverlay() {
    Display* display = connection_.display();
    hide();
    if (gc_) XFreeGC(display, gc_);
    if (window_) XDestroyWindow(display, window_);
    XFlush(display);
}

void FeedbackOverlay::create_window() {
    Display* display = connection_.display();
    const Rect screen = connection_.screen_rect();
    XSetWindowAttributes attributes{};
    // No background of its own until the frozen copy becomes it: mapping it changes nothing the
    // user sees.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    // Override-redirect keeps the window manager from framing, placing or holding back the window,
    // so it maps directly at the position and size given here.
    attributes.override_redirect = True;
    attributes.save_under = False;
    window_ = XCreateWindow(display, connection_.root(), 0, 0, static_cast<unsigned>(screen.width()),
                            static_cast<unsigned>(screen.height()), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixmap | CWBorderPixel | CWOverrideRedirect,
                            &attributes);
    // Named, so that a compositor's rules can tell it (no shadow, no fading).
    char res_name[] = "pictavo-feedback";
    char res_class[] = "Pictavo";
    XClassHint class_hint{res_name, res_class};
    XSetClassHint(display, window_, &class_hint);
    gc_ = XCreateGC(display, window_, 0, nullptr);
}

bool FeedbackOverlay::show(std::vector<uint32_t> frozen) {
    if (shown_) return true;
    const Rect screen = connection_.screen_rect();
    // Later code finds a pixel at y * width + x in these copies without a check, so the size must
    // match exactly: a 1920x1080 screen needs 2,073,600 pixels.
    if (frozen.size() != static_cast<size_t>(screen.width()) * static_cast<size_t>(screen.height()))
        return false;
    Display* display = connection_.display();
    if (!window_) create_window();

    // XCreatePixmap returns an id even when the server has no memory for it; the error arrives
    // later, and trap.failed() waits for it.
    ErrorTrap trap(display);
    pixmap_ = XCreatePixmap(display, window_, static_cast<unsigned>(screen.width()),
                            static_cast<unsigned>(screen.height()),
                            static_cast<unsigned>(connection_.depth()));
    const PixelView view{frozen.data(), screen.width(), screen.height(), screen.width()};
    const OutgoingImage image(display, connection_.visual(), connection_.depth(), view, screen);
    const bool put = image.put(pixmap_, gc_, 0, 0);
    if (!put || trap.failed()) {
        // The pixmap may not exist on the server. An error from this free still falls into the
        // trap, which lives until the return.
        XFreePixmap(display, pixmap_);
        pixmap_ = 0;
        return false;
    }
    // Set before mapping, so that the server paints the picture as the window appears.
    XSetWindowBackgroundPixmap(display, window_, pixmap_);
    XMapRaised(display, window_);
    XFlush(display);
    // The copy has to come before the move, which takes the pixels out of frozen.
    current_ = frozen;
    base_ = std::move(frozen);
    drawn_ = Rect{};
    shown_ = true;
    return true;
}

void FeedbackOverlay::hide() {
    if (!shown_) return;
    Display* display = connection_.display();
    XUnmapWindow(display, window_);
    // The window stays for the next show; while the pixmap is its background, the server would
    // keep that storage even after XFreePixmap.
    XSetWindowBackgroundPixmap(display, window_, None);
    XFreePixmap(display, pixmap_);
    XFlush(display);
    pixmap_ = 0;
    shown_ = false;
    // Two screen-sized images: given back, not kept for the next time.
    std::vector<uint32_t>().swap(base_);
    std::vector<uint32_t>().swap(current_);
    drawn_ = Rect{};
}

// Rows of pixels are as wide as rect, rows of image as wide as the screen. For a rect from x = -10
// to 90, area starts at 0, so each row skips 10 source pixels and copies 90.
void FeedbackOverlay::copy_in(std::vector<uint32_t>& image, Rect rect, const uint32_t* pixels) const {
    const Rect screen = connection_.screen_rect();
    const Rect area = intersect(rect, screen);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(y - rect.top) * rect.width() + (area.left - rect.left);
        std::copy_n(from, area.width(), image.data() + static_cast<size_t>(y) * screen.width() + area.left);
    }
}

// Only the base changes, not the picture shown. If a pixel read as A had become B by the freeze,
// undoing a drawing brings back A; with A in the base, clean sees that nothing is left.
void FeedbackOverlay::rebase(Rect rect, const uint32_t* pixels) {
    if (!shown_ || !pixels) return;
    copy_in(base_, rect, pixels);
}

bool FeedbackOverlay::write(Rect rect, const uint32_t* pixels) {
    if (!shown_ || !pixels) return false;
    const Rect screen = connection_.screen_rect();
    const Rect area = intersect(rect, screen);
    // Nothing visible to draw counts as success. Returning here also keeps a zero width or height
    // from XClearArea, which would take it as reaching to the window's edge.
    if (area.empty()) return true;
    copy_in(current_, rect, pixels);
    // Removing a drawing is a write too, so this area does not shrink until the overlay is hidden;
    // it only bounds what clean compares.
    drawn_ = unite(drawn_, area);
    Display* display = connection_.display();
    const PixelView view{current_.data(), screen.width(), screen.height(), screen.width()};
    const OutgoingImage image(display, connection_.visual(), connection_.depth(), view, area);
    if (!image.put(pixmap_, gc_, area.left, area.top)) return false;
    // Clearing paints the area from the window's background; False asks for no Expose events.
    XClearArea(display, window_, area.left, area.top, static_cast<unsigned>(area.width()),
               static_cast<unsigned>(area.height()), False);
    // Feedback must show now, not when the program next waits for input.
    XFlush(display);
    return true;
}

// Pixels of out that lie off the screen are left as they were.
void FeedbackOverlay::read(Rect rect, uint32_t* out) const {
    if (!shown_ || !out) return;
    const Rect screen = connection_.screen_rect();
    const Rect area = intersect(rect, screen);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* from = current_.data() + static_cast<size_t>(y) * screen.width() + area.left;
        std::copy_n(from, area.width(), out + static_cast<size_t>(y - rect.top) * rect.width() + (area.left - rect.left));
    }
}

bool FeedbackOverlay::clean() const {
    if (!shown_) return true;
    const int stride = connection_.screen_rect().width();
    // With nothing drawn the area is empty and the loop does not run, so a rebase alone does not
    // make the overlay unclean.
    for (int y = drawn_.top; y < drawn_.bottom; ++y) {
        const size_t first = static_cast<size_t>(y) * stride + drawn_.left;
        if (std::memcmp(base_.data() + first, current_.data() + first,
                        static_cast<size_t>(drawn_.width()) * sizeof(uint32_t)) != 0)
            return false;
    }
    return true;
}

// Setting zero rectangles gives an empty input region. The overlay must stay shown while this
// object lives: the destructor skips the reset when it is hidden, and the window is reused by the
// next show.
FeedbackOverlay::LookThrough::LookThrough(const FeedbackOverlay& overlay) : overlay_(overlay) {
    if (!overlay_.shown_) return;
    XShapeCombineRectangles(overlay_.connection_.display(), overlay_.window_, ShapeInput, 0, 0,
                            nullptr, 0, ShapeSet, Unsorted);
}

FeedbackOverlay::LookThrough::~LookThrough() {
    if (!overlay_.shown_) return;
    // No input shape: the whole window takes input again.
    XShapeCombineMask(overlay_.connection_.display(), overlay_.window_, ShapeInput, 0, 0, None,
                      ShapeSet);
    XFlush(overlay_.connection_.display());
}

}  // namespace win16::driver::x11
