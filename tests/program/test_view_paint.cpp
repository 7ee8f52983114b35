// The image view's painting: the rectangles it draws at each zoom, the scroll ranges and bars that
// follow the picture, the splash, and the zoom command.
#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

constexpr int kOuterWidth = 450, kOuterHeight = 345;  // the main window as it starts: client 442 x 299
constexpr int kNonClientWidth = 8;                     // the sizing frame on both sides

// --- the rectangles handed to DrawBitmapRect, seen through the pixels they give

struct RectCase {
    const char* name;
    int width, height;  // the picture
    UINT zoom;
    int outer_width;    // of the main window; its height stays
    int hpos, vpos;
    RECT src, dst;
};
void PrintTo(const RectCase& c, std::ostream* out) { *out << c.name; }

class ViewRectangles : public ViewTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(ViewRectangles, ClientShowsTheSourceDrawnOntoTheDestination) {
    const RectCase& c = GetParam();
    command(c.zoom);
    resize(c.outer_width, kOuterHeight);
    give_picture(c.width, c.height);
    set_positions(c.hpos, c.vpos);
    ASSERT_EQ(pos(SB_HORZ), c.hpos);
    ASSERT_EQ(pos(SB_VERT), c.vpos);
    Pixels shown = client_pixels();
    Pixels expected = expected_view(c.dst, c.src);
    EXPECT_TRUE(shown == expected) << "first difference " << first_difference(shown, expected) << " for src "
                                   << text_of(c.src) << " dst " << text_of(c.dst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewRectangles,
    ::testing::Values(
        // The whole picture at its size, no bars.
        RectCase{"Fits100", 300, 200, IDM_ZOOM100, kOuterWidth, 0, 0, rect(0, 0, 300, 200), rect(0, 0, 300, 200)},
        // 200 %: 201 / 2 truncates to the picture's width, which is drawn one pixel wider.
        RectCase{"Client201At200", 100, 50, IDM_ZOOM200, 201 + kNonClientWidth, 0, 0, rect(0, 0, 100, 50),
                 rect(0, 0, 201, 100)},
        RectCase{"Client202At200", 100, 50, IDM_ZOOM200, 202 + kNonClientWidth, 0, 0, rect(0, 0, 100, 50),
                 rect(0, 0, 200, 100)},
        RectCase{"Client403At400", 100, 50, IDM_ZOOM400, 403 + kNonClientWidth, 0, 0, rect(0, 0, 100, 50),
                 rect(0, 0, 403, 200)},
        // 50 % of an odd width: 150 columns either way, from 300 or from all 301 source columns.
        RectCase{"Client150At50", 301, 100, IDM_ZOOM50, 150 + kNonClientWidth, 0, 0, rect(0, 0, 300, 100),
                 rect(0, 0, 150, 50)},
        RectCase{"Client151At50", 301, 100, IDM_ZOOM50, 151 + kNonClientWidth, 0, 0, rect(0, 0, 301, 100),
                 rect(0, 0, 150, 50)},
        // Both bars at 200 %, odd positions lose their half pixel.
        RectCase{"OddPositionsAt200", 300, 200, IDM_ZOOM200, kOuterWidth, 101, 33, rect(50, 16, 263, 158),
                 rect(0, 0, 426, 283)},
        // Only the width overflows: scrolled to the end of 0..214 the source reaches past the
        // picture and the picture keeps its place and scale.
        RectCase{"FarEndWithOneBar", 640, 200, IDM_ZOOM100, kOuterWidth, 214, 0, rect(214, 0, 854, 200),
                 rect(0, 0, 640, 200)}),
    [](const auto& info) { return std::string(info.param.name); });

// 400 % at horizontal position 6, client 400 wide, picture 100 wide: such a position is left over
// from a wider picture, and the first paint of the new picture uses it.
TEST_F(ViewTest, FirstPaintUsesAPositionLeftFromAnEarlierPicture) {
    command(IDM_ZOOM400);
    resize(400 + kNonClientWidth + 16, kOuterHeight);  // with the vertical bar: client 400 wide
    give_picture(200, 100);
    set_positions(6, 0);
    ASSERT_EQ(pos(SB_HORZ), 6);

    Pixels first, expected;
    RECT rc{};
    // The paint draws inside the update region that BeginPaint found: the client area as it was
    // before the bar went, 283 rows; the rows the bar leaves are the next paint's.
    const int kPaintedRows = 283;
    harness.call([&] {
        if (app.hbmCapture) DeleteObject(app.hbmCapture);
        app.hbmCapture = coded_bitmap(100, 100);
        InvalidateRect(app.hwndMain, NULL, TRUE);
        UpdateWindow(app.hwndMain);
        // Read before the paint that the hidden bar asks for runs at position 0.
        GetClientRect(app.hwndMain, &rc);
        HDC window_dc = GetDC(app.hwndMain);
        first = render(rc.right, kPaintedRows, [&](HDC dc) { BitBlt(dc, 0, 0, rc.right, kPaintedRows, window_dc, 0, 0, SRCCOPY); });
        ReleaseDC(app.hwndMain, window_dc);
        RECT src = rect(1, 0, 101, 74), dst = rect(0, 0, 400, 299);
        expected = render(rc.right, kPaintedRows, [&](HDC dc) { DrawBitmapRect(dc, &dst, app.hbmCapture, &src, 0); });
    });
    EXPECT_EQ(rc.right, 400);
    EXPECT_EQ(rc.bottom, 299) << "the horizontal bar goes with the range 0..0";
    EXPECT_TRUE(first == expected) << first_difference(first, expected);
    // Columns 396..399 show source column 100, outside the picture.
    EXPECT_EQ(first.at(399, 0), kGray);
    EXPECT_EQ(first.at(395, 0), coded_pixel(99, 0));
}

// --- the scroll ranges and the bars

struct RangeCase {
    const char* name;
    int width, height;
    UINT zoom;
    std::pair<int, int> vrange, hrange;
    bool vbar, hbar;
    int client_width, client_height;
};
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class ViewRanges : public ViewTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ViewRanges, FollowTheZoomedPictureAndTheFullClientArea) {
    const RangeCase& c = GetParam();
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    command(c.zoom);
    give_picture(c.width, c.height);
    EXPECT_EQ(range(SB_VERT), c.vrange);
    EXPECT_EQ(range(SB_HORZ), c.hrange);
    LONG style = GetWindowLong(main(), GWL_STYLE);
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.vbar);
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.hbar);
    EXPECT_EQ(client().right, c.client_width);
    EXPECT_EQ(client().bottom, c.client_height);

    // Clear Image leaves nothing to show: the empty view takes both bars away.
    command(IDM_CLEARIMAGE);
    EXPECT_EQ(range(SB_VERT), std::make_pair(0, 0));
    EXPECT_EQ(range(SB_HORZ), std::make_pair(0, 0));
    EXPECT_EQ(GetWindowLong(main(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    EXPECT_EQ(client().right, 442);
    EXPECT_EQ(client().bottom, 299);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewRanges,
    ::testing::Values(
        RangeCase{"Fits", 300, 200, IDM_ZOOM100, {0, 0}, {0, 0}, false, false, 442, 299},
        RangeCase{"EqualIsNoOverflow", 442, 299, IDM_ZOOM100, {0, 0}, {0, 0}, false, false, 442, 299},
        // Only the width overflows: the vertical maximum is passed below zero and hides its bar.
        RangeCase{"WidthOnly", 640, 200, IDM_ZOOM100, {0, -83}, {0, 214}, false, true, 442, 283},
        RangeCase{"HeightOnly", 300, 400, IDM_ZOOM100, {0, 117}, {0, -126}, true, false, 426, 299},
        // One pixel too wide: the horizontal bar takes the height the picture needed.
        RangeCase{"OnePixelTooWide", 443, 299, IDM_ZOOM100, {0, 16}, {0, 17}, true, true, 426, 283},
        RangeCase{"Both", 640, 400, IDM_ZOOM100, {0, 117}, {0, 214}, true, true, 426, 283},
        RangeCase{"HalvedFits", 640, 400, IDM_ZOOM50, {0, 0}, {0, 0}, false, false, 442, 299},
        RangeCase{"Quadrupled", 200, 100, IDM_ZOOM400, {0, 117}, {0, 374}, true, true, 426, 283}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, BarsComeAndGoWithTheWindowSize) {
    give_picture(640, 200);
    ASSERT_EQ(range(SB_HORZ), std::make_pair(0, 214));
    resize(640 + kNonClientWidth, kOuterHeight);  // the picture fits now
    EXPECT_EQ(GetWindowLong(main(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    EXPECT_EQ(range(SB_HORZ), std::make_pair(0, 0));
    resize(639 + kNonClientWidth, kOuterHeight);  // one pixel short
    EXPECT_EQ(range(SB_HORZ), std::make_pair(0, 1 + 16));
    EXPECT_EQ(GetWindowLong(main(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), WS_HSCROLL);
}

// --- the zoom command

TEST_F(ViewTest, ChoosingAZoomAgainPutsBothPositionsBackToZero) {
    give_picture(640, 633);
    Pixels at_zero = client_pixels();
    harness.call([] {
        SendMessage(app.hwndMain, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(100, 0));
        SendMessage(app.hwndMain, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(50, 0));
    });
    ASSERT_EQ(pos(SB_HORZ), 100);
    ASSERT_EQ(pos(SB_VERT), 50);
    command(IDM_ZOOM100);  // the item already checked
    EXPECT_EQ(pos(SB_HORZ), 0);
    EXPECT_EQ(pos(SB_VERT), 0);
    EXPECT_TRUE(item_state(IDM_ZOOM100) & MF_CHECKED);
    Pixels now = client_pixels();
    EXPECT_TRUE(now == at_zero) << first_difference(now, at_zero);

    command(IDM_ZOOM200);
    EXPECT_TRUE(item_state(IDM_ZOOM200) & MF_CHECKED);
    EXPECT_FALSE(item_state(IDM_ZOOM100) & MF_CHECKED);
    EXPECT_FLOAT_EQ(app.flZoom, 2.0f);
    EXPECT_EQ(range(SB_HORZ), std::make_pair(0, 1280 - 426));
    EXPECT_EQ(client_pixels().at(3, 5), coded_pixel(1, 2));
}

// --- the splash

struct SplashCase {
    int client_width;
    int x;  // where the splash's left edge falls
};
void PrintTo(const SplashCase& c, std::ostream* out) { *out << c.client_width << " wide"; }

class ViewSplash : public ViewTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(ViewSplash, IsCentredTruncatingTowardZero) {
    resize(GetParam().client_width + kNonClientWidth, kOuterHeight);
    RECT rc = client();
    ASSERT_EQ(rc.right, GetParam().client_width);
    Pixels expected;
    harness.call([&] {
        BITMAP bm;
        GetObject(app.hbmSplash, sizeof bm, &bm);
        int y = (rc.bottom - bm.bmHeight) / 2;
        EXPECT_EQ(bm.bmWidth, 400);
        expected = render(rc.right, rc.bottom, [&](HDC dc) {
            HDC splash = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(splash, app.hbmSplash);
            BitBlt(dc, GetParam().x, y, bm.bmWidth, bm.bmHeight, splash, 0, 0, SRCCOPY);
            SelectObject(splash, old);
            DeleteDC(splash);
        });
    });
    Pixels shown = client_pixels();
    EXPECT_TRUE(shown == expected) << first_difference(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, ViewSplash,
                         ::testing::Values(SplashCase{399, 0}, SplashCase{398, -1}, SplashCase{442, 21},
                                           SplashCase{300, -50}),
                         [](const auto& info) { return "Client" + std::to_string(info.param.client_width); });

}  // namespace
}  // namespace pictavo_test
