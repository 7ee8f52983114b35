// Our windows as the X server and a window manager see them: their properties, where and how they
// are placed, and what they show after being hidden, covered or shown late.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::PixelView;
using win16::driver::SurfaceId;
using win16::driver::SurfaceKind;
using Kind = win16::driver::Event::Kind;

// The driver and a second, independent X client look at the same windows over separate
// connections. The server keeps no order between the two, so a test first makes the driver wait
// for the server before the other client inspects its work, and syncs the other client before the
// driver is expected to notice anything.
class X11Surfaces : public ::testing::Test {
protected:
    void SetUp() override {
        driver = open_driver();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the driver
        // without checking it again.
        ASSERT_TRUE(driver);
    }

    // Xlib hands out format 32 items as C longs, even where a long has 64 bits, hence the cast to
    // unsigned long and not to a 32-bit type. The length 64 counts 32-bit units, so at most 64
    // values are read. A missing property reports format 0 and gives an empty vector.
    std::vector<unsigned long> longs(Window window, const char* property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(other.display(), window, other.atom(property), 0, 64, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            format == 32)
            values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
        // Xlib allocates the data even when the format is not the wanted one, so it is freed
        // outside the check.
        if (data) XFree(data);
        return values;
    }

    // The length 1024 is in four-byte units, so up to 4096 bytes are read. The value is built from
    // the returned count and keeps embedded NULs, which WM_CLASS needs. A missing property gives
    // an empty string and the type None.
    std::string bytes(Window window, const char* property, Atom* type_out = nullptr) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(other.display(), window, other.atom(property), 0, 1024, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            format == 8)
            value.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        if (type_out) *type_out = type;
        return value;
    }

    // X reports the position relative to the parent window, so this is a screen rectangle only
    // while the window is a direct child of the root. Right and bottom are exclusive: 450 wide at
    // x 40 gives right 490.
    Rect geometry(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(other.display(), window, &attributes);
        return Rect{attributes.x, attributes.y, attributes.x + attributes.width,
                    attributes.y + attributes.height};
    }

    // Sends a close request from the second client and waits for it: every event the server sent
    // the driver before it (exposures included) has been handled by then.
    void pump_until_marker(SurfaceId id) {
        XEvent marker{};
        marker.xclient.type = ClientMessage;
        marker.xclient.window = driver->window_of(id);
        marker.xclient.message_type = other.atom("WM_PROTOCOLS");
        marker.xclient.format = 32;
        marker.xclient.data.l[0] = static_cast<long>(other.atom("WM_DELETE_WINDOW"));
        // With an empty event mask the server delivers the event to the client that created the
        // window, which is the driver, whatever events it selected.
        XSendEvent(other.display(), driver->window_of(id), False, NoEventMask, &marker);
        // Without this the message could stay in the second client's output buffer while the
        // driver waits for it.
        XSync(other.display(), False);
        ASSERT_TRUE(wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::CloseRequest; }));
    }

    std::vector<uint32_t> read(Rect r) {
        std::vector<uint32_t> out(static_cast<size_t>(r.width()) * r.height());
        // EXPECT is used because the ASSERT macros need a function that returns void. After a
        // failed read the caller still gets a buffer of the right size.
        EXPECT_TRUE(driver->read_screen(r, false, out.data()));
        return out;
    }

    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
    OtherClient other;
};

TEST_F(X11Surfaces, CarryWhatWindowManagersRead) {
    const SurfaceId main = driver->create_surface(SurfaceKind::Main, Rect{40, 50, 490, 395}, 0,
                                                  "Pictavo - caf\xC3\xA9.bmp");
    const SurfaceId dialog = driver->create_surface(SurfaceKind::Dialog, Rect{60, 70, 260, 170}, main, "Save As");
    const SurfaceId popup = driver->create_surface(SurfaceKind::Popup, Rect{80, 90, 180, 190}, main, "");
    // Called for its round trip, not its result: the server has handled the driver's earlier
    // requests by the time it answers. Otherwise the second client could ask about windows that do
    // not exist yet.
    driver->pointer_position();
    const Window w = driver->window_of(main);

    EXPECT_EQ(geometry(w), (Rect{40, 50, 490, 395})) << "the outer rectangle, exactly";
    // The first value is the flags word, where 2 marks the decorations field as valid; the third
    // value is that field, and 0 asks for no decorations.
    EXPECT_EQ(longs(w, "_MOTIF_WM_HINTS"), (std::vector<unsigned long>{2, 0, 0, 0, 0})) << "undecorated";
    // WM_CLASS holds two strings, instance and class, each ended by a NUL: 7 + 1 + 7 + 1 = 16
    // bytes. The explicit length keeps the comparison from stopping at the first NUL.
    EXPECT_EQ(bytes(w, "WM_CLASS"), std::string("pictavo\0Pictavo\0", 16));
    EXPECT_EQ(longs(w, "_NET_WM_PID"), (std::vector<unsigned long>{static_cast<unsigned long>(getpid())}));
    EXPECT_EQ(longs(w, "WM_PROTOCOLS"), (std::vector<unsigned long>{other.atom("WM_DELETE_WINDOW"),
                                                                     other.atom("_NET_WM_PING")}));
    EXPECT_EQ(longs(w, "_NET_WM_WINDOW_TYPE"), (std::vector<unsigned long>{other.atom("_NET_WM_WINDOW_TYPE_NORMAL")}));
    Atom type = 0;
    EXPECT_EQ(bytes(w, "_NET_WM_NAME", &type), "Pictavo - caf\xC3\xA9.bmp");
    EXPECT_EQ(type, other.atom("UTF8_STRING"));
    EXPECT_EQ(bytes(w, "WM_NAME", &type), "Pictavo - caf\xE9.bmp") << "Latin-1 for old window managers";
    EXPECT_EQ(type, XA_STRING);
    EXPECT_FALSE(bytes(w, "WM_CLIENT_MACHINE").empty());

    driver->set_surface_title(main, "Pictavo");
    // Another round trip, so that the new title has reached the server before it is read back.
    driver->pointer_position();
    EXPECT_EQ(bytes(w, "_NET_WM_NAME"), "Pictavo");

    const Window d = driver->window_of(dialog);
    EXPECT_EQ(longs(d, "WM_TRANSIENT_FOR"), (std::vector<unsigned long>{w}));
    EXPECT_EQ(longs(d, "_NET_WM_WINDOW_TYPE"), (std::vector<unsigned long>{other.atom("_NET_WM_WINDOW_TYPE_DIALOG")}));

    XWindowAttributes attributes{};
    XGetWindowAttributes(other.display(), driver->window_of(popup), &attributes);
    EXPECT_TRUE(attributes.override_redirect) << "popups are never managed";
    XGetWindowAttributes(other.display(), w, &attributes);
    EXPECT_FALSE(attributes.override_redirect);
}

// win16 gives a full-screen surface the rectangle of one monitor; here the only one, the screen.
TEST_F(X11Surfaces, FullscreenCoversItsMonitorAboveEverything) {
    const SurfaceId main = driver->create_surface(SurfaceKind::Main, Rect{100, 100, 300, 300}, 0, "main");
    driver->show_surface(main, true);
    const SurfaceId full = driver->create_surface(SurfaceKind::Fullscreen, Rect{0, 0, 1024, 768}, main, "");
    const auto pixels = pattern(1024, 768, 9);
    // X does not retain what is drawn into an unmapped window, so these pixels must be kept
    // elsewhere until the surface is shown.
    driver->present(full, PixelView{pixels.data(), 1024, 768, 1024}, Rect{0, 0, 1024, 768});
    driver->show_surface(full, true);
    EXPECT_EQ(driver->surface_at(Point{0, 0}), full);
    EXPECT_EQ(driver->surface_at(Point{150, 150}), full);
    // The last pixel inside, as right 1024 and bottom 768 are exclusive.
    EXPECT_EQ(driver->surface_at(Point{1023, 767}), full);
    EXPECT_EQ(read(Rect{0, 0, 1024, 768}), pixels) << "presented before it was shown";

    driver->show_surface(full, false);
    EXPECT_EQ(driver->surface_at(Point{150, 150}), main) << "a hidden surface is not there";
    driver->destroy_surface(full);
    // The id of a destroyed surface stays valid to ask about and yields no window.
    EXPECT_EQ(driver->window_of(full), 0u);
}

// The squares overlap from 200 to 300 on both axes, so 250,250 depends on the stacking order while
// 150,150 lies in the lower one only. The upper one, created and shown last, starts on top.
TEST_F(X11Surfaces, TheStackingOrderDecidesWhatIsAtAPoint) {
    const SurfaceId lower = driver->create_surface(SurfaceKind::Main, Rect{100, 100, 300, 300}, 0, "lower");
    const SurfaceId upper = driver->create_surface(SurfaceKind::Main, Rect{200, 200, 400, 400}, 0, "upper");
    driver->show_surface(lower, true);
    driver->show_surface(upper, true);
    EXPECT_EQ(driver->surface_at(Point{250, 250}), upper);
    EXPECT_EQ(driver->surface_at(Point{150, 150}), lower);
    driver->raise_surface(lower);
    EXPECT_EQ(driver->surface_at(Point{250, 250}), lower);
    // Lower is still the raised one, but it no longer reaches 250,250, so the point falls to
    // upper: position counts as well as order.
    driver->move_surface(lower, Rect{500, 500, 600, 600});
    EXPECT_EQ(driver->surface_at(Point{250, 250}), upper);
    EXPECT_EQ(driver->surface_at(Point{550, 550}), lower);
    EXPECT_EQ(driver->surface_at(Point{1000, 10}), 0u);
}

TEST_F(X11Surfaces, ACoveredSurfaceIsRepairedFromItsBackingStore) {
    const Rect outer{300, 300, 500, 420};
    const SurfaceId id = driver->create_surface(SurfaceKind::Main, outer, 0, "covered");
    const auto pixels = pattern(200, 120, 10);
    driver->show_surface(id, true);
    driver->present(id, PixelView{pixels.data(), 200, 120, 200}, Rect{0, 0, 200, 120});
    // Proves the pixels were on screen before the cover came; without it the last comparison would
    // say nothing about the repair.
    ASSERT_EQ(read(outer), pixels);

    // Hides only part of the surface, x 300 to 450 and y 300 to 380, so the final read checks both
    // repaired and untouched pixels.
    const Window cover = other.create_window(Rect{250, 250, 450, 380}, 0xFF00FF);
    other.map_and_wait(cover);
    XDestroyWindow(other.display(), cover);
    XSync(other.display(), False);
    // The marker follows the destroy on the same connection, so the server queues the driver's
    // exposures ahead of it.
    pump_until_marker(id);
    EXPECT_EQ(read(outer), pixels);
}

TEST_F(X11Surfaces, AResizedBufferIsShownWhole) {
    const SurfaceId id = driver->create_surface(SurfaceKind::Popup, Rect{10, 400, 110, 450}, 0, "");
    driver->show_surface(id, true);
    const auto small = pattern(100, 50, 11);
    driver->present(id, PixelView{small.data(), 100, 50, 100}, Rect{0, 0, 100, 50});
    // Grows the surface from 100x50 to 160x80 with its top left corner fixed, so the next buffer
    // no longer has the old size.
    driver->move_surface(id, Rect{10, 400, 170, 480});
    const auto large = pattern(160, 80, 12);
    // Only a corner is dirty, but the backing store is new: all of it must go out.
    driver->present(id, PixelView{large.data(), 160, 80, 160}, Rect{0, 0, 5, 5});
    EXPECT_EQ(read(Rect{10, 400, 170, 480}), large);
}

}  // namespace
