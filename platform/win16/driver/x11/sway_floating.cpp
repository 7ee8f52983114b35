/*
 * Remembers where a floating window was when it is hidden, and sends sway one command to put it
 * back after it is shown. hiding() must run while sway still has the view, and shown() after the
 * map request. shown() blocks its caller while it polls the tree.
 */
#include "x11/sway_floating.h"

#include <algorithm>
#include <thread>

namespace win16::driver::x11 {
namespace {

const SwayView* view_of(const std::vector<SwayView>& views, uint32_t x_window) {
    const auto it = std::find_if(views.begin(), views.end(), [x_window](const SwayView& view) {
        return !view.native && view.x_window == x_window;
    });
    return it == views.end() ? nullptr : &*it;
}

}  // namespace

std::optional<Rect> floating_frame(const std::vector<SwayView>& views, uint32_t x_window) {
    const SwayView* view = view_of(views, x_window);
    if (!view || !view->floating || view->fullscreen) return std::nullopt;
    return view->frame;
}

std::optional<std::string> refloat_command(const std::vector<SwayView>& views, uint32_t x_window,
                                           Rect frame) {
    const SwayView* view = view_of(views, x_window);
    // For a frame {100, 50, 740, 530} the command asks for width 640, height 480 and position 100,
    // 50.
    if (!view || (view->floating && view->frame == frame)) return std::nullopt;
    // Resized first: sway keeps a floating window's centre when it resizes it.
    return "[id=" + std::to_string(x_window) + "] floating enable, resize set width " +
           std::to_string(frame.width()) + " px height " + std::to_string(frame.height()) +
           " px, move absolute position " + std::to_string(frame.left) + " px " +
           std::to_string(frame.top) + " px";
}

std::vector<SwayView> SwayFloating::views() const {
    const auto tree = ipc_.tree();
    // A failed request looks like an empty tree: hiding() then forgets the window, and shown()
    // keeps trying.
    return tree ? sway_views(*tree) : std::vector<SwayView>{};
}

void SwayFloating::hiding(uint32_t x_window) {
    if (const auto frame = floating_frame(views(), x_window)) frames_[x_window] = *frame;
    else frames_.erase(x_window);
}

void SwayFloating::shown(uint32_t x_window) {
    const auto saved = frames_.find(x_window);
    if (saved == frames_.end()) return;
    const Rect frame = saved->second;
    // Erased before the wait, so the frame is used once even if sway does not show the view in
    // time.
    frames_.erase(saved);
    // sway shows the view once XWayland has mapped it, a moment after our request.
    const auto deadline = std::chrono::steady_clock::now() + kMapWait;
    do {
        const auto views = this->views();
        if (view_of(views, x_window)) {
            if (const auto command = refloat_command(views, x_window, frame)) ipc_.command(*command);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
}

}  // namespace win16::driver::x11
