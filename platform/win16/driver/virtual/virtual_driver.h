// The in-memory desktop of the tests: a framebuffer, our surfaces stacked on it, an input queue
// that the test fills and a clock that moves only when the test moves it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver.h"

namespace win16::driver {

class VirtualDriver final : public Driver {
public:
    VirtualDriver(int width, int height, int depth = 24);

    // --- what the test holds
    // Called when the program waits with nothing to do; the harness hands control to the test
    // there. Without it, the clock jumps to the deadline, or the desktop ends (no input can come).
    void set_idle_handler(std::function<void()> handler) { idle_handler_ = std::move(handler); }
    void inject(Event event);           // pointer events also move the pointer
    void advance_clock(uint64_t ms) { now_ += ms; }
    bool has_pending_events() const { return !events_.empty(); }
    const std::vector<uint32_t>& framebuffer() const { return framebuffer_; }
    int beep_count() const { return beeps_; }
    bool pointer_grabbed() const { return grabbed_; }
    bool global_observer_on() const { return observer_on_; }
    CursorShape cursor_shape() const { return cursor_shape_; }
    const std::vector<uint8_t>& clipboard_png() const { return clipboard_png_; }
    SurfaceId focused_surface() const { return focus_; }
    std::optional<Rect> surface_rect(SurfaceId id) const;
    bool surface_visible(SurfaceId id) const;
    bool surface_minimized(SurfaceId id) const { return minimized_.contains(id); }
    // What a window manager does on its own: gives a surface a new place and size, iconifies it,
    // or shows an iconified one again; each is reported to win16 as the x11 driver reports it.
    void window_manager_places(SurfaceId id, Rect outer);
    void window_manager_minimizes(SurfaceId id);
    void window_manager_restores(SurfaceId id);
    // Splits the screen into monitors (the primary first); none: one monitor, the whole screen.
    void set_monitors(std::vector<Rect> monitors) { monitors_ = std::move(monitors); }
    // Every read of the screen fails from now on, with this reason (none: reads work again), as
    // a desktop that refuses screenshots.
    void fail_screen_reads(std::string reason) { read_failure_ = std::move(reason); }
    // Leaves a panel's room at the screen's edges; the default is the whole screen.
    void set_work_area(Rect area) { work_area_ = area; }

    // --- Driver
    std::string_view name() const override { return "virtual"; }
    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    int screen_depth() const override { return depth_; }
    std::vector<Rect> monitors() override {
        return monitors_.empty() ? std::vector<Rect>{Rect{0, 0, width_, height_}} : monitors_;
    }
    Rect work_area() override { return work_area_.empty() ? Rect{0, 0, width_, height_} : work_area_; }
    bool read_screen(Rect rect, bool with_cursor, uint32_t* out) override;
    std::string screen_read_failure() override { return read_failure_; }
    bool write_screen(Rect rect, const uint32_t* pixels) override;

    SurfaceId create_surface(SurfaceKind kind, Rect outer, SurfaceId owner,
                             std::string_view title) override;
    void destroy_surface(SurfaceId) override;
    bool show_surface(SurfaceId, bool visible) override;
    bool move_surface(SurfaceId, Rect outer) override;
    bool minimize_surface(SurfaceId id) override;
    void raise_surface(SurfaceId) override;
    void set_surface_title(SurfaceId, std::string_view) override {}
    bool present(SurfaceId, PixelView buffer, Rect dirty) override;
    void set_focus(SurfaceId id) override { focus_ = id; }

    ForeignId foreign_window_at(Point) override { return 0; }
    std::optional<Rect> foreign_rect(ForeignId, bool) override { return std::nullopt; }
    std::string foreign_title(ForeignId) override { return {}; }
    bool foreign_visible(ForeignId) override { return false; }
    void raise_foreign(ForeignId) override {}
    ForeignId active_foreign_window() override { return 0; }
    // The other programs here are windows of win16, which passes the activation among them.
    ForeignId activate_next_foreign() override { return 0; }
    SurfaceId surface_at(Point screen) override;

    void wait(std::optional<uint64_t> deadline_ms) override;
    std::optional<Event> next_event() override;
    uint64_t now_ms() const override { return now_; }
    Point pointer_position() override { return pointer_; }
    void warp_pointer(Point p) override { pointer_ = p; }
    bool grab_pointer(SurfaceId, CursorShape, const CursorImage*) override;
    void release_pointer() override { grabbed_ = false; }
    void set_cursor(SurfaceId, CursorShape, const CursorImage*) override;
    void set_global_mouse_observer(bool on) override { observer_on_ = on; }
    void decide_global_button(bool consume) override;

    void beep() override { ++beeps_; }
    bool offer_clipboard(std::vector<uint8_t> png, std::vector<uint8_t> bmp) override;
    void keep_clipboard_after_exit() override {}  // its clipboard ends with the test

private:
    std::string read_failure_;
    struct Surface {
        SurfaceKind kind;
        Rect rect;
        bool visible = false;
        std::vector<uint32_t> image;  // rect.width() * rect.height()
    };

    void recompose(Rect area);  // desktop plus every visible surface, bottom to top
    void show_pixels_of(SurfaceId id, Rect screen_area);  // only where nothing covers it
    void draw_cursor(Rect rect, uint32_t* out) const;
    std::vector<SurfaceId>::iterator find_in_stack(SurfaceId id);

    int width_, height_, depth_;
    std::vector<Rect> monitors_;
    Rect work_area_;
    std::vector<uint32_t> framebuffer_;
    std::map<SurfaceId, Surface> surfaces_;
    std::vector<SurfaceId> stack_;  // bottom to top
    std::set<SurfaceId> minimized_;  // hidden as icons, for the window manager to bring back
    SurfaceId next_id_ = 1;
    std::deque<Event> events_;
    std::function<void()> idle_handler_;
    uint64_t now_ = 1000;
    Point pointer_{0, 0};
    bool grabbed_ = false;
    bool observer_on_ = false;
    bool global_button_down_ = false;
    std::optional<Event> undecided_press_;
    CursorShape cursor_shape_ = CursorShape::Arrow;
    CursorImage custom_cursor_;
    bool ended_ = false;
    SurfaceId focus_ = 0;
    int beeps_ = 0;
    std::vector<uint8_t> clipboard_png_, clipboard_bmp_;
};

// The desktop's colour where no window is.
inline constexpr uint32_t kVirtualDesktopColour = 0x008080;

}  // namespace win16::driver
