// Helpers for the x11 driver's tests, which run on a private Xvfb (tests/e2e/with_xvfb.sh): the
// driver under test, a second connection that plays "another program", child processes (xlogo,
// xdotool) started without a shell, and waiting for events with a deadline instead of sleeping.
#pragma once

#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros break it
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/x11/display_driver.h"
#include "driver/x11/make_driver.h"
#include "driver/x11/xlib.h"

namespace x11_test {

using win16::driver::Event;
using win16::driver::Point;
using win16::driver::Rect;

// How long a test waits for something the server or another program must do before it calls it
// a failure. Only a guard against hanging: nothing is timed.
constexpr uint64_t kPatienceMs = 10000;

// The driver under test, on $DISPLAY; null (and a test failure) when there is none.
std::unique_ptr<win16::driver::x11::X11DisplayDriver> open_driver();

// Waits for the first driver event that matches; every event seen on the way is kept in seen.
std::optional<Event> wait_for_event(win16::driver::Driver& driver,
                                    const std::function<bool(const Event&)>& wanted,
                                    std::vector<Event>* seen = nullptr);

// A second client of the same server.
class OtherClient {
public:
    OtherClient();
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    Display* display() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // A plain top-level window (not yet mapped) filled with a colour, selecting event_mask.
    Window create_window(Rect rect, unsigned long colour, long event_mask = 0,
                         Window parent = 0);
    void map_and_wait(Window window);  // returns once the server has mapped it
    void set_longs(Window window, const char* property, Atom type,
                   const std::vector<unsigned long>& values);
    void set_bytes(Window window, const char* property, Atom type, const std::string& bytes);
    // Waits for an X event on this connection that matches, at most patience_ms.
    std::optional<XEvent> wait_for(const std::function<bool(const XEvent&)>& wanted,
                                   uint64_t patience_ms = kPatienceMs);

private:
    Display* display_;
};

// A program started directly (no shell), or a function run in a forked copy of this test (another
// X client of its own), ended when this goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    explicit ChildProcess(const std::function<void()>& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int wait();  // its exit code, -1 when it did not exit normally

private:
    pid_t pid_ = -1;
};

// Runs a program to its end; its exit code.
int run(const std::vector<std::string>& argv);

// A pattern that differs from pixel to pixel and between seeds.
std::vector<uint32_t> pattern(int width, int height, uint32_t seed);

}  // namespace x11_test
