// The driver under a real reparenting window manager (openbox): our windows stay undecorated at
// their place, moves by the window manager are reported, other programs' windows are found with
// their frames, and the EWMH active window is read and changed.
#include <gtest/gtest.h>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::ForeignId;
using win16::driver::PixelView;
using win16::driver::SurfaceId;
using win16::driver::SurfaceKind;
using Kind = win16::driver::Event::Kind;

class X11UnderWindowManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
    }
    static void TearDownTestSuite() {
        manager.reset();  // openbox ends and gives the windows back to the root
        OtherClient cleaner;
        XDeleteProperty(cleaner.display(), cleaner.root(), cleaner.atom("_NET_ACTIVE_WINDOW"));
        XDeleteProperty(cleaner.display(), cleaner.root(), cleaner.atom("_NET_SUPPORTING_WM_CHECK"));
        XSync(cleaner.display(), False);
    }

    void SetUp() override {
        ASSERT_TRUE(manager && manager->started()) << "openbox is needed";
        ASSERT_TRUE(window_manager_manages()) << "openbox never took a window";
        driver = open_driver();
        ASSERT_TRUE(driver);
        XSelectInput(other.display(), other.root(), SubstructureNotifyMask | PropertyChangeMask);
        XSync(other.display(), False);
    }

    // The window manager is ready once it reparents a freshly mapped window. One starting up can
    // miss a map request, so a new probe window is tried a few times.
    bool window_manager_manages() {
        OtherClient probe_client;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const Window probe = probe_client.create_window(Rect{0, 0, 10, 10}, 0);
            XMapWindow(probe_client.display(), probe);
            const bool managed = probe_client.wait_for([&](const XEvent& e) {
                return e.type == ReparentNotify && e.xreparent.window == probe;
            }, 1000).has_value();
            XDestroyWindow(probe_client.display(), probe);
            XSync(probe_client.display(), False);
            if (managed) return true;
        }
        return false;
    }

    std::optional<std::vector<unsigned long>> longs(Window window, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::vector<unsigned long>> values;
        if (XGetWindowProperty(other.display(), window, other.atom(property), 0, 16, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            format == 32)
            values.emplace(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
        if (data) XFree(data);
        return values;
    }

    // Waits until the window manager names this window active on the root.
    bool wait_for_active(Window expected) {
        for (;;) {
            const auto active = longs(other.root(), "_NET_ACTIVE_WINDOW");
            if (active && active->size() == 1 && (*active)[0] == expected) return true;
            if (!other.wait_for([&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.atom == other.atom("_NET_ACTIVE_WINDOW");
                }))
                return false;
        }
    }

    // Waits until the driver has read everything the server sent it before now.
    void pump(SurfaceId id) {
        XEvent marker{};
        marker.xclient.type = ClientMessage;
        marker.xclient.window = driver->window_of(id);
        marker.xclient.message_type = other.atom("WM_PROTOCOLS");
        marker.xclient.format = 32;
        marker.xclient.data.l[0] = static_cast<long>(other.atom("WM_DELETE_WINDOW"));
        XSendEvent(other.display(), driver->window_of(id), False, NoEventMask, &marker);
        XSync(other.display(), False);
        ASSERT_TRUE(wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::CloseRequest; }));
    }

    SurfaceId managed_surface(Rect outer, uint32_t seed, std::vector<uint32_t>* shown = nullptr) {
        const SurfaceId id = driver->create_surface(SurfaceKind::Main, outer, 0, "managed");
        const auto pixels = pattern(outer.width(), outer.height(), seed);
        driver->present(id, PixelView{pixels.data(), outer.width(), outer.height(), outer.width()},
                        Rect{0, 0, outer.width(), outer.height()});
        driver->pointer_position();  // the window exists on the server
        const Window window = driver->window_of(id);
        XSelectInput(other.display(), window, StructureNotifyMask);
        XSync(other.display(), False);
        driver->show_surface(id, true);
        // The window manager maps it, inside its frame.
        EXPECT_TRUE(other.wait_for([&](const XEvent& e) {
            return e.type == MapNotify && e.xmap.window == window;
        })) << "the window manager never mapped our window";
        if (shown) *shown = pixels;
        return id;
    }

    static std::unique_ptr<ChildProcess> manager;
    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
    OtherClient other;
};

std::unique_ptr<ChildProcess> X11UnderWindowManager::manager;

TEST_F(X11UnderWindowManager, OurWindowsStayUndecoratedAtTheirPlace) {
    const Rect outer{100, 100, 400, 300};
    std::vector<uint32_t> pixels;
    const SurfaceId id = managed_surface(outer, 21, &pixels);
    pump(id);
    const Window window = driver->window_of(id);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(other.display(), window, &root, &parent, &children, &count);
    if (children) XFree(children);
    EXPECT_NE(parent, other.root()) << "the window manager put a frame around it";
    EXPECT_EQ(longs(window, "_NET_FRAME_EXTENTS"), (std::vector<unsigned long>{0, 0, 0, 0}))
        << "and drew no decorations";
    std::vector<uint32_t> seen(pixels.size());
    ASSERT_TRUE(driver->read_screen(outer, false, seen.data()));
    EXPECT_EQ(seen, pixels);
    EXPECT_EQ(driver->surface_at(Point{150, 150}), id);
    EXPECT_EQ(driver->foreign_window_at(Point{150, 150}), 0u) << "our window in a frame is still ours";
}

TEST_F(X11UnderWindowManager, AMoveByTheWindowManagerIsReported) {
    const SurfaceId id = managed_surface(Rect{100, 100, 400, 300}, 22);
    pump(id);
    // An EWMH move request, as a pager or the user's keyboard shortcut would make it.
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = driver->window_of(id);
    request.xclient.message_type = other.atom("_NET_MOVERESIZE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = StaticGravity | (1 << 8) | (1 << 9) | (2 << 12);  // x, y; from a pager
    request.xclient.data.l[1] = 321;
    request.xclient.data.l[2] = 234;
    XSendEvent(other.display(), other.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(other.display(), False);
    const auto moved = wait_for_event(*driver, [](const Event& e) {
        return e.kind == Kind::Moved && e.pos == Point{321, 234};
    });
    ASSERT_TRUE(moved) << "no Moved to 321,234";
    EXPECT_EQ(moved->surface, id);
}

// The window manager maps our window after we asked, when win16 may be busy and read no events
// (a long save under its notice): the server shows the presented pixels by itself.
TEST_F(X11UnderWindowManager, AWindowMappedLateShowsItsPixelsWithoutTheDriverReading) {
    const Rect outer{120, 110, 420, 310};
    std::vector<uint32_t> pixels;
    managed_surface(outer, 23, &pixels);
    XSync(other.display(), False);
    XImage* image = XGetImage(other.display(), other.root(), outer.left, outer.top,
                              static_cast<unsigned>(outer.width()), static_cast<unsigned>(outer.height()),
                              AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    int wrong = 0;
    for (int y = 0; y < outer.height(); ++y)
        for (int x = 0; x < outer.width(); ++x)
            wrong += (XGetPixel(image, x, y) & 0xFFFFFF) != pixels[static_cast<size_t>(y) * outer.width() + x];
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0) << "pixels not shown";
}

// _NET_MOVERESIZE_WINDOW with a size, as a pager or the user's resize would make it: the new
// place and size are reported together.
TEST_F(X11UnderWindowManager, AResizeByTheWindowManagerIsReported) {
    const SurfaceId id = managed_surface(Rect{100, 100, 400, 300}, 24);
    pump(id);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = driver->window_of(id);
    request.xclient.message_type = other.atom("_NET_MOVERESIZE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = StaticGravity | (0xF << 8) | (2 << 12);  // x, y, width, height
    request.xclient.data.l[1] = 140;
    request.xclient.data.l[2] = 120;
    request.xclient.data.l[3] = 500;
    request.xclient.data.l[4] = 330;
    XSendEvent(other.display(), other.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(other.display(), False);
    const auto resized = wait_for_event(*driver, [](const Event& e) {
        return e.kind == Kind::Resized && e.rect == Rect{140, 120, 640, 450};
    });
    ASSERT_TRUE(resized) << "no Resized to 140,120 500x330";
    EXPECT_EQ(resized->surface, id);
}

// Minimising goes through the window manager (ICCCM WM_CHANGE_STATE); when a pager brings the
// window back, and when the window manager iconifies it on its own, the driver says so.
TEST_F(X11UnderWindowManager, MinimisingAndRestoringGoThroughTheWindowManager) {
    const SurfaceId id = managed_surface(Rect{100, 100, 400, 300}, 25);
    pump(id);
    const Window window = driver->window_of(id);
    auto state_is = [&](unsigned long wanted) {
        for (int i = 0; i < 100; ++i) {
            const auto state = longs(window, "WM_STATE");
            if (state && !state->empty() && (*state)[0] == wanted) return true;
            other.wait_for([](const XEvent&) { return false; }, 50);
        }
        return false;
    };
    ASSERT_TRUE(driver->minimize_surface(id));
    EXPECT_TRUE(state_is(IconicState)) << "not iconified";

    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = other.atom("_NET_ACTIVE_WINDOW");
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;  // from a pager
    XSendEvent(other.display(), other.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XSync(other.display(), False);
    ASSERT_TRUE(wait_for_event(*driver, [&](const Event& e) { return e.kind == Kind::Restored && e.surface == id; }))
        << "no Restored";
    EXPECT_TRUE(state_is(NormalState));

    XIconifyWindow(other.display(), window, DefaultScreen(other.display()));
    XSync(other.display(), False);
    ASSERT_TRUE(wait_for_event(*driver, [&](const Event& e) { return e.kind == Kind::Minimized && e.surface == id; }))
        << "no Minimized";
}

TEST_F(X11UnderWindowManager, AProgramsWindowIsFoundWithItsFrame) {
    ChildProcess logo({"xlogo", "-geometry", "200x150+500+300", "-title", "logo under a manager"});
    ASSERT_TRUE(logo.started()) << "xlogo (x11-apps) is needed";
    const auto reparented = other.wait_for([&](const XEvent& e) { return e.type == ReparentNotify; });
    ASSERT_TRUE(reparented);
    const Window client = reparented->xreparent.window;
    ASSERT_TRUE(wait_for_active(client)) << "openbox activates a new window";

    const auto client_rect = driver->foreign_rect(client, true);
    const auto frame_rect = driver->foreign_rect(client, false);
    ASSERT_TRUE(client_rect && frame_rect);
    EXPECT_EQ(client_rect->width(), 200);
    EXPECT_EQ(client_rect->height(), 150);
    const auto extents = longs(client, "_NET_FRAME_EXTENTS");
    ASSERT_TRUE(extents && extents->size() == 4);
    EXPECT_GT((*extents)[2], 0u) << "a title bar";
    EXPECT_EQ(*frame_rect, (Rect{client_rect->left - static_cast<int>((*extents)[0]),
                                 client_rect->top - static_cast<int>((*extents)[2]),
                                 client_rect->right + static_cast<int>((*extents)[1]),
                                 client_rect->bottom + static_cast<int>((*extents)[3])}));
    EXPECT_EQ(driver->foreign_window_at(Point{frame_rect->left + 40, frame_rect->top + 3}), client)
        << "on the title bar";
    EXPECT_EQ(driver->foreign_window_at(Point{client_rect->left + 100, client_rect->top + 75}), client);
    EXPECT_EQ(driver->foreign_title(client), "logo under a manager");
    EXPECT_EQ(driver->active_foreign_window(), client);

    // Our window takes the focus: no foreign window is active; raising the program's window
    // through the window manager activates it again.
    const SurfaceId id = managed_surface(Rect{450, 250, 650, 400}, 23);
    driver->set_focus(id);
    ASSERT_TRUE(wait_for_active(driver->window_of(id)));
    EXPECT_EQ(driver->active_foreign_window(), 0u);
    EXPECT_EQ(driver->foreign_window_at(Point{client_rect->left + 100, client_rect->top + 75}), 0u);
    driver->raise_foreign(client);
    ASSERT_TRUE(wait_for_active(client)) << "the _NET_ACTIVE_WINDOW request was not honoured";
    EXPECT_EQ(driver->active_foreign_window(), client);
    EXPECT_EQ(driver->foreign_window_at(Point{client_rect->left + 100, client_rect->top + 75}), client);
}

// Our active window hides: the other program's window on top becomes the active one at once, as
// the next top-level window does on the platform, and the window manager is asked to agree.
TEST_F(X11UnderWindowManager, WhenOurActiveWindowHidesTheOtherProgramsWindowTakesOver) {
    ChildProcess logo({"xlogo", "-geometry", "200x150+500+300", "-title", "next in line"});
    ASSERT_TRUE(logo.started()) << "xlogo (x11-apps) is needed";
    const auto reparented = other.wait_for([&](const XEvent& e) { return e.type == ReparentNotify; });
    ASSERT_TRUE(reparented);
    const Window client = reparented->xreparent.window;
    ASSERT_TRUE(wait_for_active(client));

    const SurfaceId id = managed_surface(Rect{450, 250, 650, 400}, 24);
    driver->set_focus(id);
    ASSERT_TRUE(wait_for_active(driver->window_of(id)));
    EXPECT_EQ(driver->active_foreign_window(), 0u);

    driver->show_surface(id, false);
    EXPECT_EQ(driver->activate_next_foreign(), client);
    EXPECT_EQ(driver->active_foreign_window(), client) << "at once, whatever the window manager has done yet";
    ASSERT_TRUE(wait_for_active(client)) << "the window manager was not asked, or refused";
    EXPECT_EQ(driver->active_foreign_window(), client);

    // Ours comes back and takes the activation: the hand-over is over.
    driver->show_surface(id, true);
    driver->set_focus(id);
    ASSERT_TRUE(wait_for_active(driver->window_of(id)));
    EXPECT_EQ(driver->active_foreign_window(), 0u);
}

}  // namespace
