// Waits for other programs to repaint before the screen is read. When one of our windows is
// hidden, moved or destroyed, or another program's window is raised, the programs underneath
// redraw what became visible in their own time; a read at once would show the old pixels (often
// our own window). The watch records the area that must be redrawn and, at the next read that
// overlaps it, waits until the X Damage extension has seen nothing drawn there for a short quiet
// spell, never longer than a second and a half after the change. Without the extension it waits
// a fixed moment instead.
#pragma once

#include <cstdint>

#include "driver.h"
#include "x11/connection.h"

namespace win16::driver::x11 {

class RepaintWatch {
public:
    explicit RepaintWatch(const Connection& connection);
    ~RepaintWatch();
    RepaintWatch(const RepaintWatch&) = delete;
    RepaintWatch& operator=(const RepaintWatch&) = delete;

    // Screen area that other programs are about to redraw.
    void expect(Rect area);
    // Before reading `reading`: returns once the expected redraw there has settled.
    void wait_for(Rect reading);

    bool uses_damage() const { return damage_available_; }

    static constexpr uint64_t kQuietMs = 200;    // nothing drawn for this long: settled
    static constexpr uint64_t kLongestMs = 1500; // after the change, never wait beyond this
    static constexpr uint64_t kBlindMs = 150;    // the wait without the Damage extension

private:
    bool drawn_in_expected_area();  // takes what was drawn since the last call
    void stop_watching();

    const Connection& connection_;
    bool damage_available_ = false;
    unsigned long damage_ = 0;  // the Damage object on the root while an area is expected
    Rect expected_{};
    uint64_t expected_since_ = 0;
};

}  // namespace win16::driver::x11
