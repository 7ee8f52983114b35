// Our windows that float on sway float again, where they were, after being hidden and shown.
// sway runs its for_window rules once in a window's life and maps a window shown again as a new
// tiled one (sway 1.7, any X program's): a window the user's rule floats would come back filling
// its workspace after every capture. A window that was tiled is left to sway, which tiles it
// again.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "x11/sway_ipc.h"
#include "x11/sway_tree.h"

namespace win16::driver::x11 {

// The frame (title bar and borders included) of the X window's view when it floats.
std::optional<Rect> floating_frame(const std::vector<SwayView>& views, uint32_t x_window);

// The command that floats the X window's view at frame again; none while sway does not show the
// view yet, or when it already floats there.
std::optional<std::string> refloat_command(const std::vector<SwayView>& views, uint32_t x_window,
                                           Rect frame);

class SwayFloating {
public:
    explicit SwayFloating(SwayIpc ipc) : ipc_(std::move(ipc)) {}
    // Before the window is withdrawn: where it floats, if it does.
    void hiding(uint32_t x_window);
    // Whether it floated when it was hidden, and will be floated again when shown.
    bool floated(uint32_t x_window) const { return frames_.count(x_window) != 0; }
    // After it is mapped again: once sway shows it, floated back where it was. Waits a moment
    // for sway, no longer.
    void shown(uint32_t x_window);
    void forget(uint32_t x_window) { frames_.erase(x_window); }

    static constexpr std::chrono::milliseconds kMapWait{1000};

private:
    std::vector<SwayView> views() const;
    SwayIpc ipc_;
    std::map<uint32_t, Rect> frames_;
};

}  // namespace win16::driver::x11
