// The screen of a Wayland session, as the compositor shows it: a screenshot taken through the
// desktop portal (there is no other way for an X client on XWayland). A shot costs a round trip
// to the compositor and a PNG, so one shot serves the reads that follow it closely (the parts of
// one capture); it is dropped after kFresh, or when one of our windows appears, goes or moves.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "driver.h"
#include "x11/portal_screenshot.h"

namespace win16::driver::x11 {

class WaylandScreen {
public:
    // screen: the X screen's size, which the shot must have.
    explicit WaylandScreen(Rect screen) : screen_(screen) {}

    // Copies area (inside the screen) into out (stride in pixels). False, with failure() saying
    // why, when the compositor's picture could not be had.
    bool read(Rect area, uint32_t* out, int out_stride);
    const std::string& failure() const { return failure_; }

    // Our windows changed what the screen shows: the next read takes a new shot.
    void forget_shot() { shot_.reset(); }

    // How many times the portal was asked for a shot (for tests: each costs the user a moment).
    unsigned shots_asked() const { return shots_asked_; }

    static constexpr std::chrono::milliseconds kFresh{300};
    static constexpr std::chrono::milliseconds kPortalTimeout{20000};

private:
    bool take_shot();

    Rect screen_;
    PortalScreenshot portal_;
    std::optional<Image> shot_;
    std::chrono::steady_clock::time_point taken_;
    std::string failure_;
    unsigned shots_asked_ = 0;
};

}  // namespace win16::driver::x11
