// Two monitors side by side on one screen: the program's windows go onto the monitor of its main
// window, never across the seam, and a Desktop capture still takes the whole screen.
#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

constexpr RECT kRight{200, 0, 640, 480};  // the second monitor; the first is 0..200

class TwoMonitors : public ViewTest {
protected:
    void SetUp() override {
        harness.desktop().set_monitors({{0, 0, 200, 480}, {200, 0, 640, 480}});
        ViewTest::SetUp();
        // The main window on the right-hand monitor, a little over the seam.
        harness.call([] { MoveWindow(app.hwndMain, 180, 40, 300, 260, TRUE); });
    }

    static RECT rect_of(HWND hwnd) {
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        return rc;
    }
    static bool inside(const RECT& r, const RECT& area) {
        return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
    }
    HWND newest_top_level() const {
        auto tops = harness.top_level_windows();
        return tops.empty() ? HWND() : tops.front();
    }
};

std::string text_of(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(TwoMonitors, MaximiseAndFullScreenCoverTheMainWindowsMonitorOnly) {
    harness.call([] { ShowWindow(app.hwndMain, SW_SHOWMAXIMIZED); });
    RECT maximised = rect_of(main());
    int f = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(maximised.left, kRight.left - f) << text_of(maximised);
    EXPECT_EQ(maximised.right, kRight.right + f) << text_of(maximised);
    EXPECT_EQ(maximised.top, -f);
    EXPECT_EQ(maximised.bottom, kRight.bottom + f);
    harness.call([] { ShowWindow(app.hwndMain, SW_RESTORE); });

    give_picture(100, 80);
    command(IDM_FULLSCREEN);
    HWND popup = newest_top_level();
    ASSERT_NE(popup, main());
    EXPECT_EQ(text_of(rect_of(popup)), text_of(kRight));
    // The picture is centred on that monitor: its corners where they belong, gray around.
    const int x0 = kRight.left + (440 - 100) / 2, y0 = (480 - 80) / 2;
    EXPECT_EQ(harness.pixel(x0, y0), coded_pixel(0, 0));
    EXPECT_EQ(harness.pixel(x0 + 99, y0 + 79), coded_pixel(99, 79));
    EXPECT_NE(harness.pixel(x0 - 1, y0), coded_pixel(0, 0));
    harness.key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(TwoMonitors, MessageBoxesHelpAndDialogsOpenOnTheMainWindowsMonitor) {
    harness.call([] { app.fShowSplash = 0; });
    command(IDM_FULLSCREEN);  // with no picture and no splash: "No image to view!"
    auto box = harness.message_box();
    ASSERT_TRUE(box);
    RECT r = rect_of(box->hwnd);
    EXPECT_TRUE(inside(r, kRight)) << text_of(r);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 420), 1) << "centred on the monitor: " << text_of(r);
    harness.answer_message_box(IDOK);

    command(IDM_HELPCONTENTS);
    HWND help = harness.find_top_level("Help - PICTAVO.HLP");
    ASSERT_TRUE(help);
    EXPECT_TRUE(inside(rect_of(help), kRight)) << text_of(rect_of(help));
    harness.call([help] { DestroyWindow(help); });

    command(IDM_ABOUT);
    HWND about = harness.find_top_level("About Pictavo");
    ASSERT_TRUE(about);
    EXPECT_TRUE(inside(rect_of(about), kRight)) << text_of(rect_of(about));
    harness.key(VK_ESCAPE);

    // Back on the left monitor, the same box opens there.
    harness.call([] { MoveWindow(app.hwndMain, -60, 40, 240, 260, TRUE); });
    command(IDM_FULLSCREEN);
    box = harness.message_box();
    ASSERT_TRUE(box);
    r = rect_of(box->hwnd);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 100), 1) << "centred on the left monitor: " << text_of(r);
    harness.answer_message_box(IDOK);
}

TEST_F(TwoMonitors, DialogsOfAWindowNearTheEdgeStayWhole) {
    // The Save dialog, placed by its template against the owner's client area, would run past
    // the right and bottom edges of a main window in the corner of the screen (one monitor here:
    // the dialog is wider than half of this small screen), above a panel along the bottom.
    harness.desktop().set_monitors({});
    harness.desktop().set_work_area({0, 0, 640, 450});
    give_picture(100, 80);
    harness.call([] { MoveWindow(app.hwndMain, 420, 330, 220, 150, TRUE); });
    command(IDM_SAVE);
    HWND save = harness.find_top_level("Save DIB to");
    ASSERT_TRUE(save);
    RECT r = rect_of(save);
    EXPECT_TRUE(inside(r, RECT{0, 0, 640, 450})) << text_of(r);
    EXPECT_EQ(r.right, 640) << "moved no further than needed";
    EXPECT_EQ(r.bottom, 450) << "moved no further than needed";
    harness.key(VK_ESCAPE);
}

TEST_F(TwoMonitors, DesktopCaptureTakesTheWholeScreen) {
    command(IDM_DESKTOP);
    command(IDM_CAPTURE);
    ASSERT_TRUE(app.hbmCapture);
    BITMAP bm{};
    harness.call([&bm] { GetObject(app.hbmCapture, sizeof bm, &bm); });
    EXPECT_EQ(bm.bmWidth, 640);
    EXPECT_EQ(bm.bmHeight, 480);
}

}  // namespace
}  // namespace pictavo_test
