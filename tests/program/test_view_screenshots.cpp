// Pictures of the view for people to look at (written to the test output folder): a capture at
// 200 % with both scroll bars, and the full-screen view.
#include <filesystem>

#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

TEST_F(ViewTest, ScreenshotsAt200PercentAndFullScreen) {
    std::filesystem::create_directories(out_dir());
    // The capture: Pictavo's own window with its splash, as the screen shows it.
    RECT outer;
    GetWindowRect(main(), &outer);
    harness.call([&] {
        RECT area = outer;
        app.hbmCapture = GrabScreenRect(&area, FALSE);
        app.fShowSplash = 0;
        app.fHaveImage = 1;
    });
    ASSERT_TRUE(app.hbmCapture);
    command(IDM_ZOOM200);
    harness.call([] { SendMessage(app.hwndMain, WM_VSCROLL, SB_LINEDOWN, 0); });
    EXPECT_EQ(GetWindowLong(main(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
    EXPECT_EQ(pos(SB_VERT), 70);
    // At 200 % and position 70 the client area starts with the capture's row 35, doubled.
    COLORREF captured = 0;
    harness.call([&] {
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, app.hbmCapture);
        captured = GetPixel(dc, 10, 35);
        SelectObject(dc, old);
        DeleteDC(dc);
    });
    uint32_t expected = (GetRValue(captured) << 16) | (GetGValue(captured) << 8) | GetBValue(captured);
    Pixels shown = client_pixels();
    EXPECT_EQ(shown.at(20, 0), expected);
    EXPECT_EQ(shown.at(21, 1), expected);
    EXPECT_TRUE(harness.save_png(out_path("view-200-both-bars.png"), outer));

    command(IDM_FULLSCREEN);
    EXPECT_TRUE(harness.save_png(out_path("view-fullscreen.png")));
}

}  // namespace
}  // namespace pictavo_test
