// The window picker: the inverted frame along the inside of the window under the pointer, one
// window at a time, never left behind, and the window under the left button's release.
#include "test_capture_support.h"

namespace pictavo_test {
namespace {

class Picker : public CaptureTest {
protected:
    // Starts a Window-mode capture; the picker then waits for the pointer. The screen as it is
    // then (main window hidden, nothing framed) is the reference.
    void start_picking() {
        command(IDM_CAPTURE);
        ASSERT_EQ(app.fCapturing, 1);
        ASSERT_FALSE(main_visible());
        reference = screen();
    }

    // The band 4 pixels wide along the inside of a screen rectangle.
    std::vector<bool> band(RECT rc) const {
        const int w = reference.width, h = reference.height;
        std::vector<bool> mask(reference.pixels.size());
        flip_rect(mask, w, h, rc.left, rc.top, rc.right, rc.bottom);
        flip_rect(mask, w, h, rc.left + 4, rc.top + 4, rc.right - 4, rc.bottom - 4);
        return mask;
    }

    std::vector<bool> nothing() const { return std::vector<bool>(reference.pixels.size()); }

    Picture reference;
};

TEST_F(Picker, FramesA100By50WindowWithTheFourStripsExactly) {
    HWND target = other_window({200, 150, 300, 200});
    start_picking();
    harness.move_to(250, 175);
    // Inverted exactly once each: 100 x 4 at 0,0; 4 x 46 at 0,4; 96 x 4 at 4,46; 4 x 42 at 96,4.
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({200, 150, 300, 200})));
    int count = 0;
    for (bool b : band({200, 150, 300, 200})) count += b;
    EXPECT_EQ(count, 100 * 4 + 4 * 46 + 96 * 4 + 4 * 42);
    // Moving inside the same window leaves the frame alone.
    harness.move_to(201, 151);
    harness.move_to(299, 199);
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({200, 150, 300, 200})));
    // The release removes it before the grab: the picture is the window, unframed.
    harness.click(299, 199);
    EXPECT_EQ(app.hwndTarget, target);
    EXPECT_EQ(captured(), crop(reference, {200, 150, 300, 200}));
    EXPECT_FALSE(harness.desktop().pointer_grabbed());
}

TEST_F(Picker, OneFrameAtATimeAndNoneLeftBehind) {
    HWND a = other_window({100, 100, 200, 150}, "A");
    HWND b = other_window({300, 120, 380, 220}, "B");
    start_picking();
    const int W = reference.width, H = reference.height;

    harness.move_to(150, 120);
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({100, 100, 200, 150})));
    harness.move_to(350, 200);  // from A to B: A's frame goes before B's comes
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({300, 120, 380, 220})));
    harness.move_to(10, 400);  // the desktop is framed along the screen's edges
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H)})));
    harness.move_to(150, 120);
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({100, 100, 200, 150})));

    // Left press, right click and the middle button do not end the picker.
    harness.press(150, 120);
    harness.click(150, 120, MouseButton::Right);
    harness.click(150, 120, MouseButton::Middle);
    EXPECT_EQ(app.fCapturing, 1);
    EXPECT_FALSE(main_visible());
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({100, 100, 200, 150})));

    // The release over another window than the framed one: the frame goes, B is picked.
    harness.release(330, 130);
    EXPECT_EQ(app.hwndTarget, b);
    EXPECT_EQ(captured(), crop(reference, {300, 120, 380, 220}));
    // Where the main window does not cover it, the screen is as it was.
    RECT main_rc;
    GetWindowRect(main(), &main_rc);
    Picture now = screen();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (x >= main_rc.left && x < main_rc.right && y >= main_rc.top && y < main_rc.bottom) continue;
            ASSERT_EQ(now.at(x, y), reference.at(x, y)) << "at " << x << "," << y;
        }
    (void)a;
}

TEST_F(Picker, AReleaseWithoutAMoveReturnsTheWindowUnderIt) {
    HWND target = other_window({200, 150, 300, 200});
    start_picking();
    harness.desktop().inject([] {
        Event e;
        e.kind = Event::Kind::ButtonUp;
        e.pos = {210, 160};
        return e;
    }());
    harness.run();
    EXPECT_EQ(app.hwndTarget, target);
    EXPECT_EQ(captured(), crop(reference, {200, 150, 300, 200}));
}

TEST_F(Picker, ChildWindowsAreFramedAndPickedOnTheirOwn) {
    HWND parent = other_window({200, 150, 360, 250}, "Parent");
    HWND child;
    harness.call([&] {
        child = CreateWindow("BUTTON", "Child", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 30, 60, 24,
                             parent, HMENU(7), HINSTANCE(), nullptr);
        UpdateWindow(parent);
    });
    ASSERT_TRUE(child);
    start_picking();
    harness.move_to(230, 190);
    EXPECT_TRUE(inverted_exactly(reference, screen(), band({220, 180, 280, 204})));
    harness.click(230, 190);
    EXPECT_EQ(app.hwndTarget, child);
    EXPECT_EQ(captured(), crop(reference, {220, 180, 280, 204}));
}

TEST_F(Picker, TakesThePointerWithTheSelectCursorAndGivesItBack) {
    other_window({200, 150, 300, 200});
    const auto before = harness.desktop().cursor_shape();
    start_picking();
    EXPECT_TRUE(harness.desktop().pointer_grabbed());
    EXPECT_EQ(harness.desktop().cursor_shape(), win16::driver::CursorShape::Custom) << "the SELECT cursor";
    // Other messages wait until the picker returns: a posted command is not run meanwhile, and
    // no key ends the picker.
    harness.call([] { PostMessage(app.hwndMain, WM_COMMAND, IDM_CAPTURECURSOR, 0L); });
    harness.key(VK_ESCAPE);
    harness.key(VK_RETURN);
    EXPECT_EQ(app.fCaptureCursor, 0);
    EXPECT_EQ(app.fCapturing, 1);
    EXPECT_TRUE(harness.desktop().pointer_grabbed());
    harness.click(250, 175);
    EXPECT_FALSE(harness.desktop().pointer_grabbed());
    EXPECT_EQ(harness.desktop().cursor_shape(), before);
    EXPECT_EQ(app.fCaptureCursor, 1) << "the waiting command ran after the picker";
}

// The window manager's close of the hidden main window while the user points: the frame goes, the
// pointer is let go and the program ends at once, not after a click with no window left.
TEST_F(Picker, TheWindowManagersCloseEndsThePickerAndTheProgram) {
    other_window({200, 150, 300, 200});
    start_picking();
    harness.move_to(250, 175);
    ASSERT_TRUE(inverted_exactly(reference, screen(), band({200, 150, 300, 200})));
    harness.window_manager_close(main());
    ASSERT_TRUE(harness.finished()) << "the picker still waits";
    EXPECT_EQ(harness.exit_report().code, 0);
    EXPECT_EQ(screen(), reference) << "the frame was left on the screen";
    EXPECT_FALSE(harness.desktop().pointer_grabbed());
}

// A close that the capture's own pump hands to the window (it waited in the queue when Desktop
// mode grabbed at once) ends the program too: the pump leaves the quit message to the loop.
TEST_F(Picker, ACloseHandledInsideTheCapturesPumpEndsTheProgram) {
    command(IDM_DESKTOP);
    harness.call([] {
        PostMessage(app.hwndMain, WM_COMMAND, IDM_CAPTURE, 0L);
        PostMessage(app.hwndMain, WM_SYSCOMMAND, SC_CLOSE, 0L);
    });
    ASSERT_TRUE(harness.finished()) << "a process with no window goes on running";
    EXPECT_EQ(harness.exit_report().code, 0);
}

}  // namespace
}  // namespace pictavo_test
