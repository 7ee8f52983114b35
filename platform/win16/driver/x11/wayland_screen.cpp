/*
 * Serves reads of screen pixels from one kept screenshot of the whole desktop. read() reuses the
 * shot while it is fresh and otherwise has take_shot() fetch, decode and measure a new one. A
 * failed attempt leaves no shot behind and its reason in failure_.
 */
#include "x11/wayland_screen.h"

#include <algorithm>

#include "x11/screenshot_file.h"

namespace win16::driver::x11 {

bool WaylandScreen::take_shot() {
    shot_.reset();
    ++shots_asked_;
    std::string why;
    const auto uri = portal_.take(kPortalTimeout, why);
    std::optional<Image> image;
    if (uri) image = read_screenshot_file(*uri, why);
    if (!image) {
        failure_ = "The screen of this Wayland session could not be read: " + why + ".";
        return false;
    }
    // read() indexes the shot with screen coordinates, so one of another size would give misplaced
    // pixels or be read past its end.
    if (image->width != screen_.width() || image->height != screen_.height()) {
        // A scaled output (or outputs of different scales) makes the compositor's pixels differ
        // from XWayland's, in which every window and rectangle of ours is measured.
        failure_ = "The desktop's screenshot is " + std::to_string(image->width) + "x" +
                   std::to_string(image->height) + " pixels but the screen that Pictavo sees is " +
                   std::to_string(screen_.width()) + "x" + std::to_string(screen_.height()) +
                   ": the display is probably scaled. Set its scale to 1 to capture it.";
        return false;
    }
    shot_ = std::move(image);
    // The age counts from the shot's arrival, not from the request, so a slow portal does not use
    // up kFresh.
    taken_ = std::chrono::steady_clock::now();
    return true;
}

bool WaylandScreen::read(Rect area, uint32_t* out, int out_stride) {
    const bool fresh = shot_ && std::chrono::steady_clock::now() - taken_ < kFresh;
    if (!fresh && !take_shot()) return false;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* row = shot_->pixels.data() + static_cast<size_t>(y) * shot_->width;
        std::copy(row + area.left, row + area.right, out + static_cast<size_t>(y - area.top) * out_stride);
    }
    failure_.clear();
    return true;
}

}  // namespace win16::driver::x11
