#include "x11/repaint_watch.h"

#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <thread>

#include "x11/input_pump.h"

namespace win16::driver::x11 {
namespace {

bool overlap(const Rect& a, const Rect& b) { return !intersect(a, b).empty(); }

void pause_ms(uint64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

RepaintWatch::RepaintWatch(const Connection& connection) : connection_(connection) {
    Display* display = connection_.display();
    int event_base = 0, error_base = 0;
    int major = 0, minor = 0;
    // Regions need XFixes 2 and both extensions want their versions announced before use.
    damage_available_ = XDamageQueryExtension(display, &event_base, &error_base) &&
                        XDamageQueryVersion(display, &major, &minor) &&
                        XFixesQueryExtension(display, &event_base, &error_base) &&
                        XFixesQueryVersion(display, &major, &minor) && major >= 2;
}

RepaintWatch::~RepaintWatch() { stop_watching(); }

void RepaintWatch::expect(Rect area) {
    area = intersect(area, connection_.screen_rect());
    if (area.empty()) return;
    expected_ = unite(expected_, area);
    expected_since_ = InputPump::now_ms();
    if (damage_available_ && !damage_)
        damage_ = XDamageCreate(connection_.display(), connection_.root(), XDamageReportNonEmpty);
}

void RepaintWatch::wait_for(Rect reading) {
    if (expected_.empty()) return;
    const uint64_t now = InputPump::now_ms();
    const uint64_t give_up = expected_since_ + kLongestMs;
    if (now >= give_up) {
        stop_watching();
        return;
    }
    if (!overlap(expected_, reading)) return;
    if (!damage_available_) {
        if (now < expected_since_ + kBlindMs) pause_ms(expected_since_ + kBlindMs - now);
        stop_watching();
        return;
    }
    // Our own hiding or moving must have reached the server before its quiet can be judged.
    XSync(connection_.display(), False);
    uint64_t last_drawn = expected_since_;
    for (;;) {
        const uint64_t t = InputPump::now_ms();
        if (drawn_in_expected_area()) last_drawn = t;
        if (t >= last_drawn + kQuietMs || t >= give_up) break;
        pause_ms(10);
    }
    stop_watching();
}

bool RepaintWatch::drawn_in_expected_area() {
    if (!damage_) return false;
    Display* display = connection_.display();
    XserverRegion parts = XFixesCreateRegion(display, nullptr, 0);
    XDamageSubtract(display, damage_, None, parts);
    int count = 0;
    XRectangle bounds{};
    XRectangle* rects = XFixesFetchRegionAndBounds(display, parts, &count, &bounds);
    bool drawn = false;
    for (int i = 0; rects && i < count && !drawn; ++i) {
        const Rect r{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height};
        drawn = overlap(r, expected_);
    }
    if (rects) XFree(rects);
    XFixesDestroyRegion(display, parts);
    return drawn;
}

void RepaintWatch::stop_watching() {
    expected_ = Rect{};
    if (damage_) {
        XDamageDestroy(connection_.display(), damage_);
        XFlush(connection_.display());
        damage_ = 0;
    }
}

}  // namespace win16::driver::x11
