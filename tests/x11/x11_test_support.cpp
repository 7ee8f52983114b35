/*
 * Opens the driver under test, runs a second X connection and starts child processes tied to an
 * object's lifetime. Both event waits work alike: they drain what is queued, test the deadline
 * only once nothing is left, then block until something arrives or time runs out. Events that do
 * not match are consumed on the way, so a later wait cannot find them. A display the second client
 * cannot open throws, while a child that failed to start leaves started() false and wait() at -1.
 */
#include "x11_test_support.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace x11_test {

std::unique_ptr<win16::driver::x11::X11DisplayDriver> open_driver() {
    std::string error;
    auto driver = win16::driver::make_x11_driver(nullptr, error);
    if (!driver) {
        ADD_FAILURE() << "no X display (" << error << "): run under tests/e2e/with_xvfb.sh";
        return nullptr;
    }
    // The cast leaves ownership with driver, so on a mismatch the early return still destroys the
    // object; it is released only once the cast has succeeded.
    auto* x11 = dynamic_cast<win16::driver::x11::X11DisplayDriver*>(driver.get());
    if (!x11) {
        ADD_FAILURE() << "make_x11_driver made something else than the x11 driver";
        return nullptr;
    }
    driver.release();
    return std::unique_ptr<win16::driver::x11::X11DisplayDriver>(x11);
}

std::optional<Event> wait_for_event(win16::driver::Driver& driver,
                                    const std::function<bool(const Event&)>& wanted,
                                    std::vector<Event>* seen) {
    // An absolute time on the driver's own clock, the same clock that driver.wait is given below.
    const uint64_t deadline = driver.now_ms() + kPatienceMs;
    for (;;) {
        while (auto event = driver.next_event()) {
            if (seen) seen->push_back(*event);
            if (wanted(*event)) return event;
        }
        if (driver.now_ms() >= deadline) return std::nullopt;
        driver.wait(deadline);
    }
}

OtherClient::OtherClient() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("the second client cannot open the display");
}

OtherClient::~OtherClient() { XCloseDisplay(display_); }

Window OtherClient::create_window(Rect rect, unsigned long colour, long event_mask, Window parent) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = colour;
    // StructureNotifyMask is added whatever the caller selects, because map_and_wait depends on
    // receiving MapNotify.
    attributes.event_mask = event_mask | StructureNotifyMask;
    attributes.override_redirect = False;
    return XCreateWindow(display_, parent ? parent : root(), rect.left, rect.top,
                         static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()), 0,
                         CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                         &attributes);
}

void OtherClient::map_and_wait(Window window) {
    XMapWindow(display_, window);
    wait_for([window](const XEvent& e) { return e.type == MapNotify && e.xmap.window == window; });
}

void OtherClient::set_longs(Window window, const char* property, Atom type,
                            const std::vector<unsigned long>& values) {
    // With format 32 Xlib reads an array of long, even where long has 64 bits, hence unsigned long
    // and not uint32_t.
    XChangeProperty(display_, window, atom(property), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
    XSync(display_, False);
}

void OtherClient::set_bytes(Window window, const char* property, Atom type, const std::string& bytes) {
    XChangeProperty(display_, window, atom(property), type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    XSync(display_, False);
}

std::optional<XEvent> OtherClient::wait_for(const std::function<bool(const XEvent&)>& wanted,
                                            uint64_t patience_ms) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(patience_ms);
    for (;;) {
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (wanted(event)) return event;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return std::nullopt;
        // Polling comes only after XPending returned 0: events already read into Xlib's queue
        // would not make the socket readable.
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // The cast truncates, so 0.4 ms left would give 0; the added 1 makes poll sleep instead of
        // spinning up to the deadline.
        poll(&descriptor, 1, static_cast<int>(left.count()) + 1);
    }
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0) pid_ = pid;
}

ChildProcess::ChildProcess(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        // _exit keeps the child from returning into the test run, and from running exit handlers
        // or flushing stdio buffers copied from the parent.
        _exit(0);
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    // kill with -1 would signal every process it may reach, so a child that never started or was
    // already reaped stops here.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, 0);
    // The system may reuse a reaped id, so it is forgotten: the destructor then signals nobody and
    // a second wait() returns -1.
    pid_ = -1;
    if (done < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int run(const std::vector<std::string>& argv) {
    ChildProcess child(argv);
    if (!child.started()) return -1;
    return child.wait();
}

std::vector<uint32_t> pattern(int width, int height, uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t v = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ seed;
            // Multiplying carries differences only towards the high bits; the shifts bring them
            // back down into the 24 bits that are kept.
            v ^= v >> 15;
            v *= 0x2C1B3C6Du;
            v ^= v >> 12;
            pixels[static_cast<size_t>(y) * width + x] = v & 0x00FFFFFF;
        }
    return pixels;
}

}  // namespace x11_test
