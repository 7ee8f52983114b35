// Windows of other programs: a real one (xlogo), and windows a second client dresses up the way
// window managers and toolkits do (frames, WM_STATE, frame extents, titles of every kind).
#include <gtest/gtest.h>

#include <string>

#include "driver/x11/text.h"
#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::ForeignId;
using win16::driver::PixelView;
using win16::driver::SurfaceKind;

class X11Foreign : public ::testing::Test {
protected:
    void SetUp() override {
        driver = open_driver();
        ASSERT_TRUE(driver);
    }
    void TearDown() override {
        XDeleteProperty(other.display(), other.root(), other.atom("_NET_ACTIVE_WINDOW"));
        XSync(other.display(), False);
    }

    // A top-level window that carries WM_STATE, as a managed program's window does.
    Window managed_window(Rect rect, Window parent = 0) {
        const Window window = other.create_window(rect, 0xC0C0C0, 0, parent);
        other.set_longs(window, "WM_STATE", other.atom("WM_STATE"), {1, 0});
        return window;
    }

    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
    OtherClient other;
};

TEST_F(X11Foreign, XlogoIsFoundWithItsRectTitleAndPlace) {
    XSelectInput(other.display(), other.root(), SubstructureNotifyMask);
    XSync(other.display(), False);
    ChildProcess logo({"xlogo", "-geometry", "200x150+300+200", "-title", "pictavo test logo"});
    ASSERT_TRUE(logo.started()) << "xlogo (x11-apps) is needed";
    const auto mapped = other.wait_for([&](const XEvent& e) {
        return e.type == MapNotify && e.xmap.event == other.root();
    });
    ASSERT_TRUE(mapped) << "xlogo never showed its window";
    const Window logo_window = mapped->xmap.window;

    const Point inside{400, 275};
    const ForeignId id = driver->foreign_window_at(inside);
    // Without a window manager the program's top-level window is the client.
    EXPECT_EQ(id, logo_window);
    EXPECT_EQ(driver->foreign_title(id), "pictavo test logo");
    EXPECT_TRUE(driver->foreign_visible(id));
    EXPECT_EQ(driver->surface_at(inside), 0u);

    const auto client = driver->foreign_rect(id, true);
    const auto frame = driver->foreign_rect(id, false);
    ASSERT_TRUE(client && frame);
    EXPECT_EQ(client->width(), 200);
    EXPECT_EQ(client->height(), 150);
    // -geometry places the outer corner (border included) at 300,200.
    EXPECT_EQ(frame->left, 300);
    EXPECT_EQ(frame->top, 200);
    EXPECT_EQ(frame->width() - client->width(), 2 * (client->left - frame->left));

    // One of our windows over it hides it from the picker; raising it brings it back.
    const auto ours = driver->create_surface(SurfaceKind::Main, Rect{350, 250, 450, 300}, 0, "over");
    const std::vector<uint32_t> grey(100 * 50, 0x808080);
    driver->show_surface(ours, true);
    driver->present(ours, PixelView{grey.data(), 100, 50, 100}, Rect{0, 0, 100, 50});
    EXPECT_EQ(driver->foreign_window_at(inside), 0u);
    EXPECT_EQ(driver->surface_at(inside), ours);
    driver->raise_foreign(id);
    EXPECT_EQ(driver->foreign_window_at(inside), id);
    EXPECT_EQ(driver->surface_at(inside), 0u);
}

TEST_F(X11Foreign, TheClientIsFoundInsideAWindowManagersFrame) {
    const Window frame = other.create_window(Rect{100, 100, 400, 300}, 0x404040);
    const Window client = managed_window(Rect{5, 25, 295, 195}, frame);
    const Window widget = other.create_window(Rect{10, 10, 60, 60}, 0xFF0000, 0, client);
    other.set_longs(client, "_NET_FRAME_EXTENTS", XA_CARDINAL, {5, 5, 25, 5});
    XMapWindow(other.display(), widget);
    XMapWindow(other.display(), client);
    other.map_and_wait(frame);

    EXPECT_EQ(driver->foreign_window_at(Point{110, 105}), client) << "on the frame's title bar";
    EXPECT_EQ(driver->foreign_window_at(Point{300, 250}), client) << "on the client";
    EXPECT_EQ(driver->foreign_window_at(Point{120, 140}), client) << "on a toolkit subwindow";
    EXPECT_EQ(driver->foreign_rect(client, true), (Rect{105, 125, 395, 295}));
    EXPECT_EQ(driver->foreign_rect(client, false), (Rect{100, 100, 400, 300}));
    EXPECT_TRUE(driver->foreign_visible(client));

    XUnmapWindow(other.display(), frame);
    XSync(other.display(), False);
    EXPECT_FALSE(driver->foreign_visible(client)) << "iconified: the frame is unmapped";
    EXPECT_EQ(driver->foreign_window_at(Point{300, 250}), 0u);
}

TEST_F(X11Foreign, WithoutFrameExtentsTheFrameIsTheTopLevelWindow) {
    const Window frame = other.create_window(Rect{50, 400, 250, 550}, 0x404040);
    const Window client = managed_window(Rect{4, 20, 196, 146}, frame);
    XMapWindow(other.display(), client);
    other.map_and_wait(frame);
    EXPECT_EQ(driver->foreign_rect(client, false), (Rect{50, 400, 250, 550}));
    EXPECT_EQ(driver->foreign_rect(client, true), (Rect{54, 420, 246, 546}));
}

TEST_F(X11Foreign, ClientSideShadowsAreNotPartOfTheWindow) {
    const Window window = managed_window(Rect{500, 100, 700, 200});
    other.set_longs(window, "_GTK_FRAME_EXTENTS", XA_CARDINAL, {10, 10, 8, 12});
    other.map_and_wait(window);
    EXPECT_EQ(driver->foreign_rect(window, true), (Rect{510, 108, 690, 188}));
    EXPECT_EQ(driver->foreign_rect(window, false), (Rect{510, 108, 690, 188}));

    // Absurd extents are ignored rather than trusted.
    other.set_longs(window, "_GTK_FRAME_EXTENTS", XA_CARDINAL, {100000, 0, 0, 0});
    EXPECT_EQ(driver->foreign_rect(window, true), (Rect{500, 100, 700, 200}));
}

TEST_F(X11Foreign, TitlesAreReadSafely) {
    const Atom utf8 = other.atom("UTF8_STRING");
    const Atom compound = other.atom("COMPOUND_TEXT");
    struct TitleCase {
        const char* what;
        std::optional<std::pair<Atom, std::string>> net_wm_name;
        std::optional<std::pair<Atom, std::string>> wm_name;
        std::string expected;
    };
    const std::string long_name(10000, 'x');
    const TitleCase cases[] = {
        {"_NET_WM_NAME first", {{utf8, "Caf\xC3\xA9"}}, {{XA_STRING, "other"}}, "Caf\xC3\xA9"},
        {"_NET_WM_NAME of a wrong type is skipped", {{XA_STRING, "wrong"}},
         {{XA_STRING, "na\xEFve"}}, "na\xC3\xAFve"},
        {"WM_NAME as Latin-1", std::nullopt, {{XA_STRING, "na\xEFve"}}, "na\xC3\xAFve"},
        {"WM_NAME as compound text", std::nullopt, {{compound, "caf\xE9"}}, "caf\xC3\xA9"},
        {"WM_NAME as UTF-8", std::nullopt, {{utf8, "\xE2\x82\xAC 5"}}, "\xE2\x82\xAC 5"},
        {"invalid bytes and controls", {{utf8, "bad\xFF\x01!"}}, std::nullopt, "bad\xC3\xBF !"},
        {"bounded", {{utf8, long_name}}, std::nullopt,
         std::string(win16::driver::x11::kMaxTitleBytes, 'x')},
        {"no name", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const Window window = other.create_window(Rect{0, 0, 10, 10}, 0);
        if (c.net_wm_name) other.set_bytes(window, "_NET_WM_NAME", c.net_wm_name->first, c.net_wm_name->second);
        if (c.wm_name) other.set_bytes(window, "WM_NAME", c.wm_name->first, c.wm_name->second);
        EXPECT_EQ(driver->foreign_title(window), c.expected) << c.what;
        XDestroyWindow(other.display(), window);
    }
}

TEST_F(X11Foreign, AWindowThatIsGoneIsNothing) {
    const Window window = other.create_window(Rect{0, 0, 10, 10}, 0);
    other.set_bytes(window, "WM_NAME", XA_STRING, "short-lived");
    XDestroyWindow(other.display(), window);
    XSync(other.display(), False);
    EXPECT_EQ(driver->foreign_title(window), "");
    EXPECT_EQ(driver->foreign_rect(window, false), std::nullopt);
    EXPECT_FALSE(driver->foreign_visible(window));
    driver->raise_foreign(window);  // nothing to raise, and no fault
    EXPECT_EQ(driver->foreign_window_at(Point{5, 5}), 0u);
}

TEST_F(X11Foreign, TheActiveWindowComesFromTheWindowManagerOrTheFocus) {
    const Window frame = other.create_window(Rect{600, 300, 800, 450}, 0x404040);
    const Window client = managed_window(Rect{2, 20, 198, 148}, frame);
    XMapWindow(other.display(), client);
    other.map_and_wait(frame);
    const auto ours = driver->create_surface(SurfaceKind::Main, Rect{10, 10, 60, 60}, 0, "ours");
    driver->show_surface(ours, true);
    const Window our_window = driver->window_of(ours);

    // An EWMH window manager names it on the root.
    other.set_longs(other.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, {client});
    EXPECT_EQ(driver->active_foreign_window(), client);
    other.set_longs(other.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, {our_window});
    EXPECT_EQ(driver->active_foreign_window(), 0u) << "ours is not foreign";
    other.set_longs(other.root(), "_NET_ACTIVE_WINDOW", XA_WINDOW, {0});
    EXPECT_EQ(driver->active_foreign_window(), 0u);

    // Without one, the input focus climbed to its top-level and down to the client.
    XDeleteProperty(other.display(), other.root(), other.atom("_NET_ACTIVE_WINDOW"));
    XSetInputFocus(other.display(), frame, RevertToPointerRoot, CurrentTime);
    XSync(other.display(), False);
    EXPECT_EQ(driver->active_foreign_window(), client);
    driver->set_focus(ours);
    EXPECT_EQ(driver->active_foreign_window(), 0u);
}

// Without a window manager: the top-most shown window of another program that can be active (no
// menu, panel or desktop) is handed the activation when ours hides; the input focus is left where
// the server put it, and whoever sets the focus next is followed.
TEST_F(X11Foreign, WhenOurActiveWindowHidesTheTopMostOtherWindowIsHandedTheActivation) {
    XDeleteProperty(other.display(), other.root(), other.atom("_NET_ACTIVE_WINDOW"));
    XDeleteProperty(other.display(), other.root(), other.atom("_NET_CLIENT_LIST_STACKING"));
    const Window below = other.create_window(Rect{100, 100, 300, 250}, 0x208020);
    const Window next = other.create_window(Rect{150, 150, 350, 300}, 0x202080);
    const Window panel = other.create_window(Rect{0, 0, 800, 30}, 0x808080);
    other.set_longs(panel, "_NET_WM_WINDOW_TYPE", XA_ATOM, {other.atom("_NET_WM_WINDOW_TYPE_DOCK")});
    const Window unmapped = other.create_window(Rect{120, 120, 200, 200}, 0x800000);
    XSetWindowAttributes menu_attributes{};
    menu_attributes.override_redirect = True;
    menu_attributes.event_mask = StructureNotifyMask;
    const Window menu = XCreateWindow(other.display(), other.root(), 160, 160, 50, 50, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask,
                                      &menu_attributes);
    for (Window w : {below, next, panel, menu}) other.map_and_wait(w);
    const auto ours = driver->create_surface(SurfaceKind::Main, Rect{10, 400, 60, 450}, 0, "ours");
    driver->show_surface(ours, true);
    driver->pointer_position();  // the server has mapped it
    driver->set_focus(ours);
    EXPECT_EQ(driver->active_foreign_window(), 0u);

    driver->show_surface(ours, false);
    EXPECT_EQ(driver->activate_next_foreign(), next);
    EXPECT_EQ(driver->active_foreign_window(), next);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(other.display(), &focus, &revert);
    EXPECT_NE(focus, next) << "the focus is not ours to give without a window manager";

    // Another program sets the focus: that is the active window now.
    XSetInputFocus(other.display(), below, RevertToPointerRoot, CurrentTime);
    XSync(other.display(), False);
    EXPECT_EQ(driver->active_foreign_window(), below);
    XSetInputFocus(other.display(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(other.display(), False);
    EXPECT_EQ(driver->active_foreign_window(), 0u) << "the hand-over is not taken up again";

    // Nothing that can be active is left: nothing is handed over.
    for (Window w : {below, next}) XUnmapWindow(other.display(), w);
    XSync(other.display(), False);
    EXPECT_EQ(driver->activate_next_foreign(), 0u);
    EXPECT_EQ(driver->active_foreign_window(), 0u);
    for (Window w : {below, next, panel, unmapped, menu}) XDestroyWindow(other.display(), w);
    XSync(other.display(), False);
}

}  // namespace
