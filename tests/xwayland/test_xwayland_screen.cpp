// The x11 driver on XWayland in a sway session (tests/e2e/with_sway.sh): the screen is read from
// the compositor through the desktop portal, exactly; without a portal a read fails and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::CursorShape;
using win16::driver::PixelView;
using win16::driver::SurfaceKind;
using Kind = win16::driver::Event::Kind;
using Phase = win16::driver::GlobalPhase;
using win16::driver::x11::WaylandScreen;

std::vector<uint32_t> stripes(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                (static_cast<uint32_t>(x * 5 & 0xFF) << 16) | (static_cast<uint32_t>(y * 3 & 0xFF) << 8) | ((x / 8 + y / 8) % 2 ? 0xC0 : 0x20);
    return pixels;
}

class XWaylandScreen : public ::testing::Test {
protected:
    void SetUp() override {
        driver = open_driver();
        ASSERT_TRUE(driver);
        ASSERT_TRUE(driver->screen_reads_ask_compositor()) << "not XWayland in a Wayland session";
    }

    // Shows a surface of ours with the stripes, at outer.
    void show_stripes(Rect outer) {
        const auto id = driver->create_surface(SurfaceKind::Popup, outer, 0, "stripes");
        driver->show_surface(id, true);
        driver->present(id, PixelView{pixels.data(), outer.width(), outer.height(), outer.width()},
                        Rect{0, 0, outer.width(), outer.height()});
    }

    // Reads r until it shows want (the compositor draws what XWayland shows a moment later).
    bool reads_as(Rect r, const std::vector<uint32_t>& want) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        std::vector<uint32_t> got(want.size());
        do {
            if (!driver->read_screen(r, false, got.data())) {
                ADD_FAILURE() << driver->screen_read_failure();
                return false;
            }
            if (got == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
    std::vector<uint32_t> pixels = stripes(160, 90);
};

TEST_F(XWaylandScreen, ASurfaceReadsBackExactlyThroughThePortal) {
    const Rect outer{100, 80, 260, 170};
    show_stripes(outer);
    EXPECT_TRUE(reads_as(outer, pixels));
    EXPECT_EQ(driver->screen_read_failure(), "");
    // Where no X window is, the compositor's background shows (with_sway.sh paints it), which
    // XWayland's root window knows nothing of: it reads black there.
    EXPECT_TRUE(reads_as(Rect{1200, 650, 1210, 660}, std::vector<uint32_t>(100, 0x3A6EA5)));
}

// The picker's frame or the rubber band drawn again and again, over longer than one shot is kept:
// every read while the feedback shows comes from the frozen copy, none from the compositor.
void draw_feedback_a_while(win16::driver::x11::X11DisplayDriver& driver) {
    const Rect frame{200, 150, 420, 154};
    std::vector<uint32_t> under(static_cast<size_t>(frame.width()) * frame.height());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(driver.read_screen(frame, false, under.data())) << driver.screen_read_failure();
        auto drawn = under;
        for (auto& p : drawn) p ^= 0xFFFFFF;
        ASSERT_TRUE(driver.write_screen(frame, drawn.data()));
        std::this_thread::sleep_for(WaylandScreen::kFresh / 2);
        ASSERT_TRUE(driver.write_screen(frame, under.data()));
    }
}

TEST_F(XWaylandScreen, APickOrADragAsksTheCompositorOnce) {
    // The window picker: the grab brings the feedback up.
    std::this_thread::sleep_for(WaylandScreen::kFresh);
    unsigned asked = driver->compositor_shots_asked();
    ASSERT_TRUE(driver->grab_pointer(0, CursorShape::Cross, nullptr));
    ASSERT_TRUE(driver->feedback_overlay_shown());
    draw_feedback_a_while(*driver);
    EXPECT_EQ(driver->compositor_shots_asked(), asked + 1) << "during the pick";
    driver->release_pointer();
    EXPECT_FALSE(driver->feedback_overlay_shown());

    // A right-button drag: the press, taken, brings it up (XTEST: headless sway's seat clicks
    // reach no X program over the desktop's background).
    std::this_thread::sleep_for(WaylandScreen::kFresh);
    asked = driver->compositor_shots_asked();
    driver->set_global_mouse_observer(true);
    ASSERT_EQ(run({"xdotool", "mousemove", "200", "150", "mousedown", "3"}), 0);
    const auto global = [this](Phase phase) {
        return wait_for_event(*driver, [phase](const Event& e) {
            return e.kind == Kind::GlobalButton && e.phase == phase;
        });
    };
    ASSERT_TRUE(global(Phase::Press));
    driver->decide_global_button(true);
    ASSERT_TRUE(driver->feedback_overlay_shown());
    draw_feedback_a_while(*driver);
    ASSERT_EQ(run({"xdotool", "mousemove", "420", "300", "mouseup", "3"}), 0);
    ASSERT_TRUE(global(Phase::Release));
    draw_feedback_a_while(*driver);
    EXPECT_EQ(driver->compositor_shots_asked(), asked + 1) << "during the drag";
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown());
    driver->set_global_mouse_observer(false);
}

// A Rectangle capture waits for its right-button press with the main window hidden: the
// compositor gives a press over a native window or the bare desktop to no X program, so the
// frozen screen covers the desktop until the press comes, and only then.
TEST_F(XWaylandScreen, ASelectionWaitingForItsPressCoversTheScreen) {
    const auto main = driver->create_surface(SurfaceKind::Main, Rect{600, 300, 900, 500}, 0, "Pictavo");
    driver->show_surface(main, true);
    driver->set_global_mouse_observer(true);
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown()) << "while the main window shows";

    // Hidden on the way to the program's end: the watch ends before the program waits again.
    unsigned asked = driver->compositor_shots_asked();
    driver->show_surface(main, false);
    driver->set_global_mouse_observer(false);
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown()) << "after the watch ended";
    EXPECT_EQ(driver->compositor_shots_asked(), asked) << "no frozen copy was read";

    // Hidden for a capture: covered once the program waits, and it stays while it waits on.
    driver->show_surface(main, true);
    driver->set_global_mouse_observer(true);
    driver->show_surface(main, false);
    driver->wait(driver->now_ms());
    ASSERT_TRUE(driver->feedback_overlay_shown()) << driver->screen_read_failure();
    driver->wait(driver->now_ms() + 100);
    EXPECT_TRUE(driver->feedback_overlay_shown()) << "gone before the press";
    // The main window shown again (a capture given up) takes the cover away.
    driver->show_surface(main, true);
    EXPECT_FALSE(driver->feedback_overlay_shown());

    // The press lands on the cover; the drag is served by it; it goes after the release.
    driver->show_surface(main, false);
    driver->wait(driver->now_ms());
    ASSERT_TRUE(driver->feedback_overlay_shown());
    ASSERT_EQ(run({"xdotool", "mousemove", "300", "200", "mousedown", "3"}), 0);
    const auto global = [this](Phase phase) {
        return wait_for_event(*driver, [phase](const Event& e) {
            return e.kind == Kind::GlobalButton && e.phase == phase;
        });
    };
    ASSERT_TRUE(global(Phase::Press));
    driver->decide_global_button(true);
    EXPECT_TRUE(driver->feedback_overlay_shown());
    ASSERT_EQ(run({"xdotool", "mousemove", "400", "260", "mouseup", "3"}), 0);
    ASSERT_TRUE(global(Phase::Release));
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown()) << "after the release";

    // The watch ending takes it away too.
    driver->show_surface(main, true);
    driver->show_surface(main, false);
    driver->wait(driver->now_ms());
    ASSERT_TRUE(driver->feedback_overlay_shown());
    driver->set_global_mouse_observer(false);
    EXPECT_FALSE(driver->feedback_overlay_shown());
    driver->destroy_surface(main);
}

TEST(XWaylandNoPortal, AReadFailsAndSaysWhy) {
    auto driver = open_driver();
    ASSERT_TRUE(driver);
    ASSERT_TRUE(driver->screen_reads_ask_compositor());
    std::vector<uint32_t> out(100, 0xDEADBEEF);
    EXPECT_FALSE(driver->read_screen(Rect{0, 0, 10, 10}, false, out.data()));
    EXPECT_NE(driver->screen_read_failure().find("no desktop portal runs on the session bus"), std::string::npos)
        << driver->screen_read_failure();
    EXPECT_EQ(out, std::vector<uint32_t>(100, 0xDEADBEEF)) << "nothing is written on failure";
}

}  // namespace
