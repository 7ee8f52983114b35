// View > Full Screen: the popup over the whole screen, the picture at its own size centred on it
// (or the splash before the first capture), what closes it and what does not.
#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

using win16::driver::ModControl;
using win16::driver::ModShift;
using win16::driver::MouseButton;

// Sends IDM_FULLSCREEN and judges the result from what is on the screen: the popup is found by its
// window class, and the whole screen is read back pixel by pixel. The picture and splash tests
// compare that reading with a reference rendered in memory. The parameterised test applies one
// input per case and looks whether the popup is gone. popup() searches anew at each call, so it
// also serves as the existence check after an action.
constexpr int kScreenWidth = 640, kScreenHeight = 480;

class FullScreen : public ViewTest {
protected:
    HWND popup() const {
        for (HWND h : harness.top_level_windows()) {
            // Zero-filled, so a failed GetClassName leaves an empty string, which matches nothing.
            char name[32] = "";
            GetClassName(h, name, sizeof name);
            if (std::string(name) == "ViewClass") return h;
        }
        return HWND();
    }

    Pixels screen() const {
        Pixels p{kScreenWidth, kScreenHeight, {}};
        // Rows outside, columns inside: pixel (x, y) lands at index y * 640 + x.
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) p.data.push_back(harness.pixel(x, y));
        return p;
    }

    // A failed ASSERT returns from this helper alone; the calling test runs on.
    void expect_popup_over_the_screen() {
        HWND h = popup();
        ASSERT_TRUE(h);
        EXPECT_EQ(harness.top_level_windows().front(), h) << "above the main window";
        RECT rc;
        GetWindowRect(h, &rc);
        EXPECT_TRUE(same_rect(rc, rect(0, 0, kScreenWidth, kScreenHeight))) << text_of(rc);
        EXPECT_EQ(GetWindow(h, GW_OWNER), main());
        // The whole style word must match, so a caption, border or scroll bar fails here. Both
        // sides become DWORD because WS_POPUP is the top bit and GetWindowLong returns a signed
        // value.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
        EXPECT_EQ(GetActiveWindow(), h);
    }
};

TEST_F(FullScreen, PictureLargerThanTheScreenIsCentredAtItsOwnSize) {
    // Wider than the screen but lower, so one picture covers both the cut sides and the gray
    // margins. The odd excess of 161 tells truncation (-80) from rounding down (-81).
    give_picture(801, 300);
    // The main window's zoom and positions play no part.
    command(IDM_ZOOM400);
    harness.call([] { SendMessage(app.hwndMain, WM_HSCROLL, SB_PAGERIGHT, 0); });
    // With the position still at 0 the test could not show that the popup ignores it.
    ASSERT_GT(pos(SB_HORZ), 0);
    command(IDM_FULLSCREEN);
    expect_popup_over_the_screen();

    // x = (640 - 801) / 2 = -80 (truncated toward zero): 80 columns cut on the left, 81 on the right.
    Pixels expected;
    harness.call([&] {
        // y = (480 - 300) / 2 = 90, so the picture ends at row 390 and at column -80 + 801 = 721.
        RECT src = rect(0, 0, 801, 300), dst = rect(-80, 90, 721, 390);
        expected = render(kScreenWidth, kScreenHeight, [&](HDC dc) { DrawBitmapRect(dc, &dst, app.hbmCapture, &src, 0); });
    });
    Pixels shown = screen();
    EXPECT_TRUE(shown == expected) << first_difference(shown, expected);
    // The reference uses DrawBitmapRect itself, so these fixed points check the placement
    // independently: screen column 0 shows picture column 0 + 80, and column 639 shows 719.
    EXPECT_EQ(shown.at(0, 90), coded_pixel(80, 0));
    EXPECT_EQ(shown.at(639, 389), coded_pixel(719, 299));
    EXPECT_EQ(shown.at(0, 89), kGray);
}

TEST_F(FullScreen, SplashBeforeTheFirstCapture) {
    command(IDM_FULLSCREEN);
    expect_popup_over_the_screen();
    Pixels expected;
    harness.call([&] {
        expected = render(kScreenWidth, kScreenHeight, [&](HDC dc) {
            HDC splash = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(splash, app.hbmSplash);
            // The 400 x 240 splash centred: (640 - 400) / 2 = 120 and (480 - 240) / 2 = 120.
            BitBlt(dc, 120, 120, 400, 240, splash, 0, 0, SRCCOPY);
            SelectObject(splash, old);
            DeleteDC(splash);
        });
    });
    Pixels shown = screen();
    EXPECT_TRUE(shown == expected) << first_difference(shown, expected);
}

TEST_F(FullScreen, NoImageToViewAfterClearImage) {
    give_picture(100, 100);
    // Clearing leaves a state unlike the start: there the splash is shown, here a message box
    // refuses.
    command(IDM_CLEARIMAGE);
    command(IDM_FULLSCREEN);
    auto box = harness.message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "No image to view!");
    EXPECT_EQ(box->caption, "View Full Screen");
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(GetWindow(box->hwnd, GW_OWNER), main());
    // Checked while the box is up and again after OK, so a popup opened late is caught too.
    EXPECT_FALSE(popup());
    harness.answer_message_box(IDOK);
    EXPECT_FALSE(harness.message_box());
    EXPECT_FALSE(popup());
}

struct CloseCase {
    const char* name;
    void (*act)(ProgramHarness&);
    bool closes;
};
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class FullScreenClosing : public FullScreen, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FullScreenClosing, OnKeyDownOrLeftPressOnly) {
    give_picture(200, 100);
    command(IDM_FULLSCREEN);
    // Without this, a popup that never opened would pass all cases that expect it closed.
    ASSERT_TRUE(popup());
    GetParam().act(harness);
    if (auto box = harness.message_box()) harness.answer_message_box(IDOK);  // F1's help
    EXPECT_EQ(!popup(), GetParam().closes);
    EXPECT_TRUE(IsWindow(main()));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FullScreenClosing,
    ::testing::Values(
        CloseCase{"Letter", [](ProgramHarness& h) { h.key_down('A', 0, 'a'); }, true},
        CloseCase{"ShiftAlone", [](ProgramHarness& h) { h.key_down(VK_SHIFT, ModShift); }, true},
        CloseCase{"ControlAlone", [](ProgramHarness& h) { h.key_down(VK_CONTROL, ModControl); }, true},
        CloseCase{"Escape", [](ProgramHarness& h) { h.key_down(VK_ESCAPE); }, true},
        CloseCase{"LeftPress", [](ProgramHarness& h) { h.press(300, 200); }, true},
        CloseCase{"RightClick", [](ProgramHarness& h) { h.click(300, 200, MouseButton::Right); }, false},
        CloseCase{"MouseMove", [](ProgramHarness& h) { h.move_to(10, 10); h.move_to(600, 400); }, false},
        CloseCase{"KeyRelease", [](ProgramHarness& h) { h.key_up('A'); }, false},
        // An accelerator key becomes a main-window command and never reaches the popup.
        CloseCase{"HelpAccelerator", [](ProgramHarness& h) { h.key(VK_F1); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictavo_test
