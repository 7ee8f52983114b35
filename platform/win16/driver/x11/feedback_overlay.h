// Where the program's screen feedback (the picker's frame, the rubber band, the fixed frame) is
// drawn: a full-screen override-redirect window of ours above every other window, showing a
// frozen copy of the screen. Drawing on the root window is invisible under a compositor, and
// on a plain X server a window that changes or closes under the feedback leaves it behind; in a
// window of our own neither can happen, and the screen read while the feedback is up is the
// frozen copy with the feedback drawn in, so a picture taken once the feedback is removed again
// is exactly the frozen copy.
//
// The image is kept twice on the client: as it was frozen (the base) and as drawn since, so that
// reads cost no round trip and "nothing drawn any more" can be told. The server shows it from a
// pixmap that is the window's background, which also repairs exposures without our help.
#pragma once

#include <cstdint>
#include <vector>

#include "driver.h"
#include "x11/connection.h"

namespace win16::driver::x11 {

class FeedbackOverlay {
public:
    explicit FeedbackOverlay(const Connection& connection);
    ~FeedbackOverlay();
    FeedbackOverlay(const FeedbackOverlay&) = delete;
    FeedbackOverlay& operator=(const FeedbackOverlay&) = delete;

    // Shows the frozen screen (screen-sized, 0x00RRGGBB) above everything. False when the
    // server could not take it (no memory for the pixmap): nothing is shown then.
    bool show(std::vector<uint32_t> frozen);
    // Takes the window away; what it covered shows again.
    void hide();
    bool shown() const { return shown_; }
    Window window() const { return window_; }

    // The part of the base that a drawing was worked out from, when it differs from the frozen
    // copy (the screen changed between that read and the freeze).
    void rebase(Rect rect, const uint32_t* pixels);
    // The driver's write_screen and read_screen while the overlay is shown (rect clipped to the
    // screen, as there).
    bool write(Rect rect, const uint32_t* pixels);
    void read(Rect rect, uint32_t* out) const;
    // Whether everything drawn has been drawn again (removed): the overlay shows the base.
    bool clean() const;

    // Pointer lookups see the windows below: the overlay takes no input while one lives.
    class LookThrough {
    public:
        explicit LookThrough(const FeedbackOverlay& overlay);
        ~LookThrough();
        LookThrough(const LookThrough&) = delete;
        LookThrough& operator=(const LookThrough&) = delete;

    private:
        const FeedbackOverlay& overlay_;
    };

private:
    void create_window();
    // Copies the part of rect inside the screen between an image of the screen and a
    // rect-sized buffer.
    void copy_in(std::vector<uint32_t>& image, Rect rect, const uint32_t* pixels) const;

    const Connection& connection_;
    Window window_ = 0;
    GC gc_ = nullptr;
    Pixmap pixmap_ = 0;
    bool shown_ = false;
    std::vector<uint32_t> base_;
    std::vector<uint32_t> current_;
    Rect drawn_{};  // every part drawn on since it was shown
};

}  // namespace win16::driver::x11
