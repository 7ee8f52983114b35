// Input on a real X server: keys typed by xdotool, requests of a window manager played by a second
// client, pointer grabs, and the global observer of the right button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "win16.h"
#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::CursorShape;
using win16::driver::MouseButton;
using win16::driver::PixelView;
using win16::driver::SurfaceId;
using win16::driver::SurfaceKind;
using Kind = win16::driver::Event::Kind;
using Phase = win16::driver::GlobalPhase;

class X11Input : public ::testing::Test {
protected:
    void SetUp() override {
        driver = open_driver();
        ASSERT_TRUE(driver);
    }

    SurfaceId shown_surface(Rect outer, SurfaceKind kind = SurfaceKind::Main) {
        const SurfaceId id = driver->create_surface(kind, outer, 0, "input");
        const std::vector<uint32_t> white(static_cast<size_t>(outer.width()) * outer.height(), 0xFFFFFF);
        driver->show_surface(id, true);
        driver->present(id, PixelView{white.data(), outer.width(), outer.height(), outer.width()},
                        Rect{0, 0, outer.width(), outer.height()});
        driver->pointer_position();  // a round trip: other clients can now address the window
        return id;
    }

    void focus(SurfaceId id) {
        driver->set_focus(id);
        ASSERT_TRUE(wait_for_event(*driver, [id](const Event& e) {
            return e.kind == Kind::FocusIn && e.surface == id;
        })) << "the surface never got the focus";
    }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(run(argv), 0) << "xdotool failed (is it installed?)";
    }

    std::optional<Event> next_global(win16::driver::GlobalPhase phase) {
        return wait_for_event(*driver, [phase](const Event& e) {
            return e.kind == Kind::GlobalButton && e.phase == phase;
        });
    }

    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
};

TEST_F(X11Input, KeysArriveWithTheirVirtualKeysAndCharacters) {
    const SurfaceId id = shown_surface(Rect{100, 100, 300, 200});
    focus(id);
    xdotool({"key", "a", "shift+b", "F5", "Return", "Escape", "ctrl+c", "Delete", "Home", "Left",
             "7", "shift+1", "BackSpace", "Tab", "F12"});
    using Key = std::tuple<int, char32_t, unsigned>;
    const std::vector<Key> expected{
        {'A', U'a', 0u},
        {VK_SHIFT, 0, 0u}, {'B', U'B', win16::driver::ModShift},
        {VK_F5, 0, 0u},
        {VK_RETURN, U'\r', 0u},
        {VK_ESCAPE, U'\x1b', 0u},
        {VK_CONTROL, 0, 0u}, {'C', U'\x03', win16::driver::ModControl},
        {VK_DELETE, 0, 0u},
        {VK_HOME, 0, 0u},
        {VK_LEFT, 0, 0u},
        {'7', U'7', 0u},
        {VK_SHIFT, 0, 0u}, {'1', U'!', win16::driver::ModShift},
        {VK_BACK, U'\b', 0u},
        {VK_TAB, U'\t', 0u},
        {VK_F12, 0, 0u},
    };
    std::vector<Key> seen;
    std::vector<Event> all;
    ASSERT_TRUE(wait_for_event(*driver, [&](const Event& e) {
        if (e.kind == Kind::KeyDown) {
            EXPECT_EQ(e.surface, id);
            seen.emplace_back(e.vk, e.ch, e.modifiers);
        }
        return seen.size() == expected.size();
    }, &all)) << "only " << seen.size() << " keys arrived";
    EXPECT_EQ(seen, expected);
    const auto releases = std::count_if(all.begin(), all.end(), [](const Event& e) { return e.kind == Kind::KeyUp; });
    EXPECT_GE(releases, static_cast<long>(expected.size()) - 1) << "every key but the last is released";
}

TEST_F(X11Input, TheWindowManagersRequestsArrive) {
    const SurfaceId id = shown_surface(Rect{100, 100, 300, 200});
    OtherClient wm;
    XSelectInput(wm.display(), wm.root(), SubstructureNotifyMask);

    const Window window = driver->window_of(id);
    const auto send_protocol = [&](const char* protocol, long timestamp) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = wm.atom("WM_PROTOCOLS");
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(wm.atom(protocol));
        message.xclient.data.l[1] = timestamp;
        message.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(wm.display(), window, False, NoEventMask, &message);
        XSync(wm.display(), False);
    };

    // A ping, then a close: by the time the close arrives, the ping has been answered on the root
    // with the same timestamp.
    send_protocol("_NET_WM_PING", 4242);
    send_protocol("WM_DELETE_WINDOW", 0);
    const auto close = wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::CloseRequest; });
    ASSERT_TRUE(close);
    EXPECT_EQ(close->surface, id);
    const auto pong = wm.wait_for([&](const XEvent& e) {
        return e.type == ClientMessage && e.xclient.window == wm.root() &&
               static_cast<Atom>(e.xclient.data.l[0]) == wm.atom("_NET_WM_PING");
    });
    ASSERT_TRUE(pong) << "no answer to the ping";
    EXPECT_EQ(pong->xclient.data.l[1], 4242);
}

TEST_F(X11Input, AMoveByTheWindowManagerIsReportedAndOursIsNot) {
    const SurfaceId id = shown_surface(Rect{100, 100, 300, 200});
    driver->move_surface(id, Rect{150, 120, 350, 220});
    OtherClient wm;
    XMoveWindow(wm.display(), driver->window_of(id), 321, 234);
    XSync(wm.display(), False);
    const auto moved = wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::Moved; });
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->surface, id);
    EXPECT_EQ(moved->pos, (Point{321, 234})) << "our own move must not be reported";
}

TEST_F(X11Input, TheFocusMovesBetweenSurfaces) {
    const SurfaceId first = shown_surface(Rect{100, 100, 200, 200});
    const SurfaceId second = shown_surface(Rect{300, 100, 400, 200});
    focus(first);
    driver->set_focus(second);
    std::vector<Event> seen;
    ASSERT_TRUE(wait_for_event(*driver, [&](const Event& e) {
        return e.kind == Kind::FocusIn && e.surface == second;
    }, &seen));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const Event& e) {
        return e.kind == Kind::FocusOut && e.surface == first;
    }));
}

TEST_F(X11Input, ClicksOnASurfaceArriveInScreenCoordinates) {
    const SurfaceId id = shown_surface(Rect{100, 100, 300, 200});
    xdotool({"mousemove", "150", "160", "click", "1"});
    const auto down = wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::ButtonDown; });
    ASSERT_TRUE(down);
    EXPECT_EQ(down->surface, id);
    EXPECT_EQ(down->pos, (Point{150, 160}));
    EXPECT_EQ(down->button, MouseButton::Left);
    const auto up = wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::ButtonUp; });
    ASSERT_TRUE(up);
    EXPECT_EQ(up->pos, (Point{150, 160}));
}

TEST_F(X11Input, APointerGrabTakesThePointerUntilReleased) {
    const SurfaceId id = shown_surface(Rect{100, 100, 300, 200});
    OtherClient rival;
    ASSERT_TRUE(driver->grab_pointer(id, CursorShape::Cross, nullptr));
    EXPECT_EQ(XGrabPointer(rival.display(), rival.root(), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              AlreadyGrabbed);
    xdotool({"mousemove", "5", "6"});
    const auto move = wait_for_event(*driver, [](const Event& e) {
        return e.kind == Kind::PointerMove && e.pos == Point{5, 6};
    });
    ASSERT_TRUE(move) << "moves outside the surface come to the grab";
    EXPECT_EQ(move->surface, id);

    driver->release_pointer();
    EXPECT_EQ(XGrabPointer(rival.display(), rival.root(), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(rival.display(), CurrentTime);
    XSync(rival.display(), False);

    // With no window shown, the grab is on the whole screen.
    driver->show_surface(id, false);
    ASSERT_TRUE(driver->grab_pointer(id, CursorShape::Wait, nullptr));
    xdotool({"mousemove", "700", "600"});
    const auto root_move = wait_for_event(*driver, [](const Event& e) {
        return e.kind == Kind::PointerMove && e.pos == Point{700, 600};
    });
    ASSERT_TRUE(root_move);
    EXPECT_EQ(root_move->surface, 0u);
    driver->release_pointer();
}

// The observer against another program's window, which must get the presses the observer lets go.
class X11GlobalObserver : public X11Input {
protected:
    void SetUp() override {
        X11Input::SetUp();
        target = program.create_window(Rect{400, 400, 500, 500}, 0x00FF00, ButtonPressMask);
        program.map_and_wait(target);
    }

    bool target_gets_right_press() {
        return program.wait_for([&](const XEvent& e) {
            return e.type == ButtonPress && e.xbutton.window == target && e.xbutton.button == Button3;
        }).has_value();
    }

    OtherClient program;
    Window target = 0;
};

TEST_F(X11GlobalObserver, AConsumedPressIsFollowedToItsRelease) {
    driver->set_global_mouse_observer(true);
    xdotool({"mousemove", "100", "110", "mousedown", "3", "mousemove", "150", "160", "mouseup", "3"});
    const auto down = next_global(Phase::Press);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->pos, (Point{100, 110}));
    driver->decide_global_button(true);
    const auto move = next_global(Phase::Move);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->pos, (Point{150, 160}));
    const auto up = next_global(Phase::Release);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->pos, (Point{150, 160}));
    driver->set_global_mouse_observer(false);
}

TEST_F(X11GlobalObserver, APressLetGoReachesTheWindowUnderThePointer) {
    driver->set_global_mouse_observer(true);
    xdotool({"mousemove", "450", "450", "click", "3"});
    const auto down = next_global(Phase::Press);
    ASSERT_TRUE(down);
    driver->decide_global_button(false);
    EXPECT_TRUE(target_gets_right_press());
}

TEST_F(X11GlobalObserver, AnUndecidedPressIsLetGoWhenTheProgramMovesOn) {
    driver->set_global_mouse_observer(true);
    xdotool({"mousemove", "450", "450", "click", "3"});
    ASSERT_TRUE(next_global(Phase::Press));
    driver->next_event();  // asked for more without deciding
    EXPECT_TRUE(target_gets_right_press()) << "the desktop's pointer must not stay frozen";
}

TEST_F(X11GlobalObserver, TurnedOffItHoldsNothing) {
    driver->set_global_mouse_observer(true);
    driver->set_global_mouse_observer(false);
    xdotool({"mousemove", "450", "450", "click", "3"});
    EXPECT_TRUE(target_gets_right_press());
    // The click has been processed; a marker event shows nothing global came before it.
    const SurfaceId id = shown_surface(Rect{0, 0, 20, 20}, SurfaceKind::Popup);
    XEvent marker{};
    marker.xclient.type = ClientMessage;
    marker.xclient.window = driver->window_of(id);
    marker.xclient.message_type = program.atom("WM_PROTOCOLS");
    marker.xclient.format = 32;
    marker.xclient.data.l[0] = static_cast<long>(program.atom("WM_DELETE_WINDOW"));
    XSendEvent(program.display(), driver->window_of(id), False, NoEventMask, &marker);
    XSync(program.display(), False);
    std::vector<Event> seen;
    ASSERT_TRUE(wait_for_event(*driver, [](const Event& e) { return e.kind == Kind::CloseRequest; }, &seen));
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const Event& e) { return e.kind == Kind::GlobalButton; }));
}

TEST_F(X11GlobalObserver, TheDriverLeavesNoGrabBehind) {
    driver->set_global_mouse_observer(true);
    ASSERT_TRUE(driver->grab_pointer(0, CursorShape::Cross, nullptr));
    driver.reset();
    OtherClient rival;
    EXPECT_EQ(XGrabPointer(rival.display(), rival.root(), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(rival.display(), CurrentTime);
    XSync(rival.display(), False);
    xdotool({"mousemove", "450", "450", "click", "3"});
    EXPECT_TRUE(target_gets_right_press());
}

TEST(X11ConnectionDeathTest, LosingTheServerEndsTheProgramWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto driver = open_driver();
            if (!driver) std::exit(2);
            const auto id = driver->create_surface(SurfaceKind::Main, Rect{0, 0, 10, 10}, 0, "doomed");
            driver->pointer_position();  // a round trip: the window exists on the server
            OtherClient killer;
            XKillClient(killer.display(), driver->window_of(id));
            XSync(killer.display(), False);
            driver->wait(std::nullopt);
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "pictavo: lost the connection to the X server");
}

}  // namespace
