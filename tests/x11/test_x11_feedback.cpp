// The feedback overlay on a real X server: what the program draws on the screen shows in a window
// of ours above every other, reads back as drawn over a frozen copy of the screen, and goes once
// it is removed and the pointer is free; the picker looks through it, and a right-button
// selection's grab moves onto it and is let go at the release.
#include <gtest/gtest.h>

#include "x11_test_support.h"

namespace {

using namespace x11_test;
using win16::driver::CursorImage;
using win16::driver::CursorShape;
using Kind = win16::driver::Event::Kind;
using Phase = win16::driver::GlobalPhase;

constexpr unsigned long kGreen = 0x00FF00;
constexpr unsigned long kBlue = 0x0000FF;

class X11Feedback : public ::testing::Test {
protected:
    void SetUp() override {
        driver = open_driver();
        ASSERT_TRUE(driver);
        below = program.create_window(Rect{300, 300, 500, 500}, kGreen, ButtonPressMask);
        program.map_and_wait(below);
    }

    std::vector<uint32_t> read(Rect r, bool with_cursor = false) {
        std::vector<uint32_t> out(static_cast<size_t>(r.width()) * r.height(), 0xDEADBEEF);
        EXPECT_TRUE(driver->read_screen(r, with_cursor, out.data()));
        return out;
    }

    void repaint_below(unsigned long colour) {
        XSetWindowBackground(program.display(), below, colour);
        XClearWindow(program.display(), below);
        XSync(program.display(), False);
    }

    // What another client reads of the screen.
    std::vector<uint32_t> seen_by_others(Rect r) {
        XImage* image = XGetImage(program.display(), program.root(), r.left, r.top,
                                  static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()),
                                  AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image) return pixels;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return pixels;
    }

    bool others_can_grab() {
        const bool ok = XGrabPointer(program.display(), program.root(), False, ButtonPressMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        XUngrabPointer(program.display(), CurrentTime);
        XSync(program.display(), False);
        return ok;
    }

    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(run(argv), 0) << "xdotool failed (is it installed?)";
    }

    std::unique_ptr<win16::driver::x11::X11DisplayDriver> driver;
    OtherClient program;
    Window below = 0;
};

std::vector<uint32_t> inverted(std::vector<uint32_t> pixels) {
    for (auto& p : pixels) p ^= 0xFFFFFF;
    return pixels;
}

TEST_F(X11Feedback, DrawingShowsAboveEverythingOverAFrozenScreenUntilRemoved) {
    const Rect area{320, 310, 380, 330};
    const auto before = read(area);
    ASSERT_EQ(before, std::vector<uint32_t>(before.size(), kGreen));
    EXPECT_FALSE(driver->feedback_overlay_shown()) << "reading alone shows nothing";

    ASSERT_TRUE(driver->write_screen(area, inverted(before).data()));
    ASSERT_TRUE(driver->feedback_overlay_shown());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(program.display(), program.root(), &root, &parent, &children, &count));
    ASSERT_GT(count, 0u);
    EXPECT_EQ(children[count - 1], driver->feedback_overlay_window()) << "above every other window";
    XFree(children);
    EXPECT_EQ(seen_by_others(area), inverted(before));

    // The window below changes: the drawing and what is read stay as they were.
    repaint_below(kBlue);
    EXPECT_EQ(read(area), inverted(before));
    EXPECT_EQ(seen_by_others(area), inverted(before));

    // Drawn again, the drawing is gone; once the program waits the screen is the live one.
    ASSERT_TRUE(driver->write_screen(area, before.data()));
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown());
    EXPECT_EQ(read(area), std::vector<uint32_t>(before.size(), kBlue));
    EXPECT_EQ(seen_by_others(area), std::vector<uint32_t>(before.size(), kBlue));
}

// The first drawing is worked out from a read made a moment before the frozen copy: a change in
// between must not keep the overlay up after the drawing is removed.
TEST_F(X11Feedback, AChangeBeforeTheFirstDrawingDoesNotKeepItUp) {
    const Rect area{320, 310, 380, 330};
    const auto before = read(area);
    repaint_below(kBlue);
    ASSERT_TRUE(driver->write_screen(area, inverted(before).data()));
    ASSERT_TRUE(driver->feedback_overlay_shown());
    ASSERT_TRUE(driver->write_screen(area, before.data()));
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown());
}

TEST_F(X11Feedback, ThePickerLooksThroughItAndHoldsThePointer) {
    ASSERT_TRUE(driver->grab_pointer(0, CursorShape::Cross, nullptr));
    ASSERT_TRUE(driver->feedback_overlay_shown()) << "taken while none of ours shows";
    EXPECT_EQ(driver->foreign_window_at(Point{400, 400}), below);
    EXPECT_FALSE(others_can_grab());
    xdotool({"mousemove", "410", "420"});
    const auto move = wait_for_event(*driver, [](const Event& e) {
        return e.kind == Kind::PointerMove && e.pos == Point{410, 420};
    });
    ASSERT_TRUE(move);
    EXPECT_EQ(move->surface, 0u);

    driver->release_pointer();
    EXPECT_FALSE(driver->feedback_overlay_shown());
    EXPECT_TRUE(others_can_grab());
}

TEST_F(X11Feedback, ASelectionsPressMovesOntoItAndNothingIsHeldAfterTheRelease) {
    driver->set_global_mouse_observer(true);
    xdotool({"mousemove", "100", "110", "mousedown", "3"});
    const auto global = [this](Phase phase) {
        return wait_for_event(*driver, [phase](const Event& e) {
            return e.kind == Kind::GlobalButton && e.phase == phase;
        });
    };
    ASSERT_TRUE(global(Phase::Press));
    driver->decide_global_button(true);
    ASSERT_TRUE(driver->feedback_overlay_shown());
    const Rect band{100, 110, 150, 111};
    const auto before = read(band);
    ASSERT_TRUE(driver->write_screen(band, inverted(before).data()));
    xdotool({"mousemove", "150", "160", "mouseup", "3"});
    const auto move = global(Phase::Move);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->pos, (Point{150, 160}));
    ASSERT_TRUE(global(Phase::Release));
    // Released with the band still drawn: the overlay stays until it is removed, the pointer
    // is free at once.
    EXPECT_TRUE(others_can_grab()) << "the grab that took the press over is let go";
    ASSERT_TRUE(driver->write_screen(band, before.data()));
    driver->wait(driver->now_ms());
    EXPECT_FALSE(driver->feedback_overlay_shown());

    driver->set_global_mouse_observer(false);
    xdotool({"mousemove", "450", "450", "click", "3"});
    EXPECT_TRUE(program.wait_for([&](const XEvent& e) {
        return e.type == ButtonPress && e.xbutton.window == below && e.xbutton.button == Button3;
    })) << "the right button reaches other programs again";
}

TEST_F(X11Feedback, TheCursorIsReadIntoTheFrozenScreenWhenAsked) {
    CursorImage cursor;
    cursor.image.width = 2;
    cursor.image.height = 2;
    cursor.image.pixels = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};  // opaque red
    ASSERT_TRUE(driver->grab_pointer(0, CursorShape::Custom, &cursor));
    ASSERT_TRUE(driver->feedback_overlay_shown());
    driver->warp_pointer(Point{400, 400});
    ASSERT_EQ(driver->pointer_position(), (Point{400, 400}));
    const Rect r{398, 398, 404, 404};
    EXPECT_EQ(read(r, false), std::vector<uint32_t>(36, kGreen));
    const auto with = read(r, true);
    EXPECT_EQ(with[2 * 6 + 2], 0xFF0000u);
    EXPECT_EQ(with[3 * 6 + 3], 0xFF0000u);
    EXPECT_EQ(with[0], kGreen);
    driver->release_pointer();
}

}  // namespace
