// The x11 driver: the Driver interface over the parts of this folder. Each operation is a short
// delegation; the work lives in the part that owns it.
#pragma once

#include <memory>
#include <optional>

#include "driver.h"
#include "x11/connection.h"
#include "x11/feedback_overlay.h"
#include "x11/foreign_windows.h"
#include "x11/input_pump.h"
#include "x11/monitors.h"
#include "x11/pointer_control.h"
#include "x11/repaint_watch.h"
#include "x11/screen_reader.h"
#include "x11/screen_writer.h"
#include "x11/surfaces.h"
#include "x11/sway_floating.h"
#include "x11/sway_windows.h"
#include "x11/clipboard_server.h"

namespace win16::driver::x11 {

class X11DisplayDriver final : public Driver {
public:
    explicit X11DisplayDriver(std::unique_ptr<Connection> connection);
    ~X11DisplayDriver() override;

    std::string_view name() const override { return "x11"; }

    int screen_width() const override { return connection_->width(); }
    int screen_height() const override { return connection_->height(); }
    int screen_depth() const override { return connection_->depth(); }
    std::vector<Rect> monitors() override { return monitor_rects(*connection_); }
    Rect work_area() override { return desktop_work_area(*connection_); }
    bool read_screen(Rect rect, bool with_cursor, uint32_t* out) override;
    bool write_screen(Rect rect, const uint32_t* pixels) override;
    std::string screen_read_failure() override { return reader_.failure(); }

    SurfaceId create_surface(SurfaceKind kind, Rect outer, SurfaceId owner,
                             std::string_view title) override;
    void destroy_surface(SurfaceId id) override;
    bool show_surface(SurfaceId id, bool visible) override;
    bool move_surface(SurfaceId id, Rect outer) override;
    bool minimize_surface(SurfaceId id) override;
    void raise_surface(SurfaceId id) override { surfaces_.raise(id); }
    void set_surface_title(SurfaceId id, std::string_view title) override;
    bool present(SurfaceId id, PixelView buffer, Rect dirty) override;
    void set_focus(SurfaceId id) override {
        foreign_.forget_hand_over();
        surfaces_.focus(id);
    }

    ForeignId foreign_window_at(Point screen) override;
    std::optional<Rect> foreign_rect(ForeignId id, bool client_only) override;
    std::string foreign_title(ForeignId id) override;
    bool foreign_visible(ForeignId id) override;
    void raise_foreign(ForeignId id) override;
    ForeignId active_foreign_window() override;
    ForeignId activate_next_foreign() override;
    SurfaceId surface_at(Point screen) override {
        const FeedbackOverlay::LookThrough below(overlay_);
        return foreign_.surface_at(screen);
    }

    void wait(std::optional<uint64_t> deadline_ms) override;
    std::optional<Event> next_event() override;
    uint64_t now_ms() const override { return InputPump::now_ms(); }
    Point pointer_position() override { return pointer_.position(); }
    void warp_pointer(Point screen) override { pointer_.warp(screen); }
    bool grab_pointer(SurfaceId id, CursorShape shape, const CursorImage* custom) override;
    void release_pointer() override;
    void set_cursor(SurfaceId id, CursorShape shape, const CursorImage* custom) override;
    void set_global_mouse_observer(bool on) override;
    void decide_global_button(bool consume) override;

    void beep() override;
    bool offer_clipboard(std::vector<uint8_t> png, std::vector<uint8_t> bmp) override;

    // --- for the driver's own tests
    bool screen_reads_use_shared_memory() const { return reader_.uses_shared_memory(); }
    bool screen_reads_ask_compositor() const { return reader_.reads_wayland_compositor(); }
    unsigned compositor_shots_asked() const { return reader_.compositor_shots_asked(); }
    bool repaints_watched_by_damage() const { return repaints_.uses_damage(); }
    Window window_of(SurfaceId id) const { return surfaces_.window_of(id); }
    bool feedback_overlay_shown() const { return overlay_.shown(); }
    Window feedback_overlay_window() const { return overlay_.window(); }
    void keep_clipboard_after_exit() override { clipboard_.keep_after_exit(); }
    ClipboardServer& clipboard() { return clipboard_; }
    int connection_fd() const { return ConnectionNumber(connection_->display()); }

private:
    // What a visible surface covered is left for others to repaint.
    void uncovering(SurfaceId id);
    // The feedback overlay: shown with a frozen copy of the screen when the program starts
    // drawing on the screen or takes the pointer while none of our windows shows; gone once
    // the pointer is free again and nothing drawn is left on it. False when it cannot be shown.
    bool start_feedback();
    void end_feedback_if_done();
    // In a Wayland session the compositor gives a press over a native window or the bare desktop
    // to no X program, so the right button's watcher would never see it: while the button is
    // watched and none of our windows shows (a selection waits for its first press), the frozen
    // screen covers the desktop and the press lands on a window of ours. It stays until that
    // press comes, one of our windows shows or the watch ends.
    void cover_for_press();
    void stop_waiting_for_press();

    // The last small screen read, which a first feedback drawing is worked out from: the
    // overlay's frozen copy may be a moment younger.
    struct RecentRead {
        Rect rect;
        std::vector<uint32_t> pixels;
    };
    static constexpr size_t kMostRememberedPixels = 1u << 16;
    void remember_read(Rect rect, bool with_cursor, const uint32_t* pixels);

    std::unique_ptr<Connection> connection_;
    SurfaceTable surfaces_;
    ScreenReader reader_;
    RepaintWatch repaints_;
    ScreenWriter writer_;  // when the overlay cannot be shown
    // Before the pointer's control, which may hold the pointer on it.
    FeedbackOverlay overlay_;
    RecentRead recent_read_;
    bool cover_due_ = false;          // one of our windows was hidden: cover when the program waits
    bool waiting_for_press_ = false;  // the overlay is up for the press, nothing drawn yet
    ForeignWindows foreign_;
    // Native Wayland windows, on sway under XWayland; none elsewhere.
    std::optional<SwayWindows> native_;
    // Our floating windows floated again after a hide, on sway; none elsewhere.
    std::optional<SwayFloating> floating_;
    PointerControl pointer_;
    // Before the pump, which routes selection events to it. Its end, before the connection's,
    // hands the clipboard to a manager when one runs.
    ClipboardServer clipboard_;
    InputPump input_;
};

}  // namespace win16::driver::x11
