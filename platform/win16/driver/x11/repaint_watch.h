// Waits for other programs to repaint before the screen is read. When one of our windows is
// hidden, moved or destroyed, the programs underneath redraw what became visible in their own
// time; a read at once would show the old pixels (often our own window).
//
// When our window goes, the watch notes which windows lie under it, how much of each shows, and
// which of them asked to hear of exposures (the programs that repaint). At the next read that
// overlaps the area it follows what the X Damage extension reports there: the area is uncovered
// once something has been drawn over every part of it (the server clears exposed windows to their
// background at once, and paints the desktop), and settled once each repainting window has drawn
// again after that. Nothing else is waited for: an area over the bare desktop, or one a
// compositor redraws from the windows' kept contents, is ready as soon as it is uncovered. A
// window that never draws again is given up on after a while.
//
// Under a compositing manager the screen is what the manager last drew, and it may still be
// drawing a frame it began before it heard our window go: that frame covers the area and shows
// our window. So there the area counts as uncovered only once it no longer looks as it did
// before our window left. (A window of ours that shows a copy of what lies below, the feedback
// overlay, cannot be told apart that way and is not looked at.)
//
// When another program's window is raised, which of its parts it redraws cannot be told
// beforehand: the read waits until nothing has been drawn there for a short quiet spell. Either
// wait ends a second and a half after the change at the latest; without the extension it is a
// fixed moment.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "driver.h"
#include "x11/connection.h"
#include "x11/xlib.h"

struct _xEvent;

namespace win16::driver::x11 {

class RepaintWatch {
public:
    // `ours` tells our own windows, which repaint only after the read; `read` reads the screen
    // as it shows (false when it cannot be read that way).
    using ScreenRead = std::function<bool(Rect, uint32_t*)>;
    RepaintWatch(const Connection& connection, std::function<bool(unsigned long)> ours, ScreenRead read);
    ~RepaintWatch();
    RepaintWatch(const RepaintWatch&) = delete;
    RepaintWatch& operator=(const RepaintWatch&) = delete;

    // Our window `leaving` is about to stop covering `area` (it is hidden, moved or destroyed);
    // `shows_what_is_below` when it shows a copy of the screen under it.
    void uncovering(Rect area, unsigned long leaving, bool shows_what_is_below = false);
    // Another program's window in `area` is about to redraw itself in ways not known beforehand.
    void expect(Rect area);
    // The window manager is about to redraw a window's frame (drawn as active): settled a moment
    // after the last drawing on the frame, or when none comes. What the program draws inside
    // (a clock ticking) does not count.
    void expect_frame_redraw(Rect frame, Rect client);
    // Before reading `reading`: returns once the expected redraw there has settled.
    void wait_for(Rect reading);

    bool uses_damage() const { return damage_available_; }

    static constexpr uint64_t kQuietMs = 200;     // nothing drawn for this long: settled
    static constexpr uint64_t kPatienceMs = 300;  // a repainting window that stays silent this long after
                                                  // its area was cleared is given up on
    static constexpr uint64_t kRedrawSettleMs = 40;    // after the expected redraw's last drawing
    static constexpr uint64_t kRedrawPatienceMs = 150; // an expected redraw that never comes
    static constexpr uint64_t kLongestMs = 1500;  // after the change, never wait beyond this
    static constexpr uint64_t kBlindMs = 150;     // the wait without the Damage extension
    static constexpr size_t kMostReports = 1u << 16;  // drawings kept between two looks

private:
    // A window that repaints what it shows of the area, and how far it has got.
    struct Painter {
        Rect bounds;                  // its window
        std::vector<Rect> shown;      // its parts that become visible
        std::vector<Rect> unexposed;  // of those, the parts nothing has drawn over yet
        uint64_t exposed_ms = 0;
        bool repainted = false;
    };

    // How an area looked on the screen: one fingerprint per row.
    struct Look {
        Rect area;
        std::vector<uint64_t> rows;
    };

    void start_watching(Rect area);
    bool compositing();
    std::optional<Look> look_at(Rect area) const;
    // Drops the looks the screen no longer shows; true when none is left.
    bool looks_changed();
    void find_painters(Rect area, unsigned long leaving);
    bool repaints(unsigned long window, int left, int top, Rect area, int depth) const;
    std::vector<Rect> take_drawn();  // each drawing since the last call, in order
    static Bool on_wire(Display* display, XEvent* event, _xEvent* wire);
    void stop_watching();

    const Connection& connection_;
    std::function<bool(unsigned long)> ours_;
    ScreenRead read_;
    bool damage_available_ = false;
    int damage_event_ = 0;
    unsigned long compositor_atom_ = 0;  // _NET_WM_CM_Sn, whose owner composites the screen
    unsigned long damage_ = 0;  // the Damage object on the root while an area is expected
    Rect expected_{};
    uint64_t expected_since_ = 0;
    bool until_quiet_ = false;          // a raised window: wait for a quiet spell
    std::vector<Rect> redraw_parts_;    // a frame expected to be redrawn once, without its client
    std::vector<Rect> unexposed_;       // parts of the uncovered area nothing has drawn over yet
    std::vector<Painter> painters_;
    std::vector<Look> leaving_looks_;   // under a compositor: how the areas looked with ours there
    std::vector<Rect> drawn_;  // reports read off the connection, not yet looked at
};

}  // namespace win16::driver::x11
