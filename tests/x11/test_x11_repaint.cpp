// Reading the screen right after one of our windows goes away: another program that takes its
// time to redraw what our window covered is waited for, so the read shows its pixels rather than
// ours or the blank background the server put there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::PixelView;
using win16::driver::SurfaceKind;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0x000000;

// Another program in its own process: a black window that paints itself red a while after each
// exposure, as a busy program would.
class SlowPainter {
public:
    SlowPainter(Rect rect, int delay_ms) : child_([rect, delay_ms] { run(rect, delay_ms); }) {}
    bool started() const { return child_.started(); }

private:
    [[noreturn]] static void run(Rect rect, int delay_ms) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) _exit(1);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = kBlack;
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        Window window = XCreateWindow(display, DefaultRootWindow(display), rect.left, rect.top,
                                      static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()),
                                      0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
        GC gc = XCreateGC(display, window, 0, nullptr);
        XSetForeground(display, gc, kRed);
        XMapWindow(display, window);
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != Expose) continue;
            while (XCheckTypedWindowEvent(display, window, Expose, &event)) {}
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(rect.width()),
                           static_cast<unsigned>(rect.height()));
            XFlush(display);
        }
    }

    ChildProcess child_;
};

// A slow compositing manager in its own process: it owns _NET_WM_CM_S0 and shows the screen in
// a window of its own above all others. When another window maps, it draws it (blue); when that
// window unmaps, it first finishes a frame begun before it heard of that (blue again), and only
// later draws the screen without it (red).
class SlowCompositor {
public:
    SlowCompositor(Rect rect, int delay_ms) : child_([rect, delay_ms] { run(rect, delay_ms); }) {}
    bool started() const { return child_.started(); }

private:
    [[noreturn]] static void run(Rect rect, int delay_ms) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) _exit(1);
        const Window root = DefaultRootWindow(display);
        XSetWindowAttributes attributes{};
        attributes.background_pixel = kBlack;
        attributes.override_redirect = True;
        Window output = XCreateWindow(display, root, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                                      static_cast<unsigned>(rect.height()), 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
        XSelectInput(display, root, SubstructureNotifyMask);
        // Owned once it listens: the test waits for that.
        XSetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False), output, CurrentTime);
        GC gc = XCreateGC(display, output, 0, nullptr);
        auto frame = [&](uint32_t colour) {
            XSetForeground(display, gc, colour);
            XFillRectangle(display, output, gc, 0, 0, static_cast<unsigned>(rect.width()),
                           static_cast<unsigned>(rect.height()));
            XFlush(display);
        };
        XMapWindow(display, output);
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.window != output) {
                XRaiseWindow(display, output);
                frame(kBlue);
            } else if (event.type == UnmapNotify && event.xunmap.window != output) {
                frame(kBlue);
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                frame(kRed);
            }
        }
    }

    ChildProcess child_;
};

bool all_of_colour(const std::vector<uint32_t>& pixels, uint32_t colour) {
    for (uint32_t p : pixels)
        if ((p & 0xFFFFFF) != colour) return false;
    return true;
}

TEST(X11Repaint, ReadsWaitForOthersToRedrawWhatOurWindowUncovered) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->repaints_watched_by_damage());
    const Rect area{100, 100, 260, 220};
    SlowPainter painter(area, 120);
    ASSERT_TRUE(painter.started());
    std::vector<uint32_t> pixels(static_cast<size_t>(area.width()) * area.height());
    auto shows = [&](uint32_t colour) {
        const uint64_t end = driver->now_ms() + kPatienceMs;
        while (driver->now_ms() < end) {
            if (driver->read_screen(area, false, pixels.data()) && all_of_colour(pixels, colour))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    ASSERT_TRUE(shows(kRed)) << "the other program never painted";

    // Each way of uncovering it: hiding our window, moving it away, destroying it.
    for (const char* how : {"hide", "move", "destroy"}) {
        SCOPED_TRACE(how);
        const Rect outer{area.left - 10, area.top - 10, area.right + 10, area.bottom + 10};
        auto id = driver->create_surface(SurfaceKind::Popup, outer, 0, "cover");
        const std::vector<uint32_t> green(static_cast<size_t>(outer.width()) * outer.height(), kGreen);
        driver->show_surface(id, true);
        driver->present(id, PixelView{green.data(), outer.width(), outer.height(), outer.width()},
                        Rect{0, 0, outer.width(), outer.height()});
        ASSERT_TRUE(shows(kGreen));

        if (std::string(how) == "hide") driver->show_surface(id, false);
        if (std::string(how) == "move") driver->move_surface(id, Rect{600, 500, 600 + outer.width(), 500 + outer.height()});
        if (std::string(how) == "destroy") driver->destroy_surface(id);
        ASSERT_TRUE(driver->read_screen(area, false, pixels.data()));
        EXPECT_TRUE(all_of_colour(pixels, kRed)) << std::hex << "first pixel " << pixels[0];
        if (std::string(how) != "destroy") driver->destroy_surface(id);
    }
}

// Under a compositor the screen may still show our window after the area has been drawn over: a
// frame the compositor began before it heard our window go. The read waits for one without it.
TEST(X11Repaint, ReadsUnderACompositorWaitForAFrameWithoutOurWindow) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->repaints_watched_by_damage());
    const Rect screen{50, 50, 450, 350};
    SlowCompositor compositor(screen, 250);
    ASSERT_TRUE(compositor.started());
    OtherClient observer;
    const Atom cm = observer.atom("_NET_WM_CM_S0");
    const uint64_t end = driver->now_ms() + kPatienceMs;
    while (XGetSelectionOwner(observer.display(), cm) == None && driver->now_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(XGetSelectionOwner(observer.display(), cm), static_cast<Window>(None)) << "no compositor";
    const Rect outer{100, 100, 300, 250};
    std::vector<uint32_t> pixels(static_cast<size_t>(outer.width()) * outer.height());
    auto shows = [&](uint32_t colour) {
        const uint64_t end = driver->now_ms() + kPatienceMs;
        while (driver->now_ms() < end) {
            if (driver->read_screen(outer, false, pixels.data()) && all_of_colour(pixels, colour))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    auto id = driver->create_surface(SurfaceKind::Popup, outer, 0, "cover");
    const std::vector<uint32_t> green(pixels.size(), kGreen);
    driver->show_surface(id, true);
    driver->present(id, PixelView{green.data(), outer.width(), outer.height(), outer.width()},
                    Rect{0, 0, outer.width(), outer.height()});
    ASSERT_TRUE(shows(kBlue)) << "the compositor never showed our window";

    driver->show_surface(id, false);
    ASSERT_TRUE(driver->read_screen(outer, false, pixels.data()));
    EXPECT_TRUE(all_of_colour(pixels, kRed)) << std::hex << "first pixel " << pixels[0];
    driver->destroy_surface(id);
}

}  // namespace
