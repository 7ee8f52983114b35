// Scrolling the view with WM_HSCROLL and WM_VSCROLL: the steps, the clamping, the codes that do
// nothing, and a scroll that paints only the strip it uncovers.
#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

// A 640 x 633 picture at 100 % in the window as it starts: both bars, client 426 x 283,
// horizontal range 0..214 (line 106, page 426), vertical range 0..350 (line 70, page 283).
constexpr int kPictureWidth = 640, kPictureHeight = 633;
// The range ends follow from these: 640 - 426 = 214 and 633 - 283 = 350. The line steps are the
// truncated quarters, 426 / 4 = 106 and 283 / 4 = 70. strip() uses the same numbers, so the start
// window size and the picture size must change together with them.
constexpr int kClientWidth = 426, kClientHeight = 283;

// One scroll message and its effect. expected - start is the distance the view moves, and strip()
// derives the area to be painted from it; 0 means that nothing may be painted.
struct ScrollCase {
    const char* name;
    UINT message;
    WPARAM code;
    int thumb;      // the low word of lParam
    int start;      // the bar's position before
    int expected;   // and after
};
void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

// Each case runs through two tests: one compares the pixels after the scroll with a full repaint,
// the other measures how much was painted to get there.
class ViewScrolling : public ViewTest, public ::testing::WithParamInterface<ScrollCase> {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        give_picture(kPictureWidth, kPictureHeight);
    }

    int bar() const { return GetParam().message == WM_HSCROLL ? SB_HORZ : SB_VERT; }

    // The other bar is put at 0, which the first test relies on when it checks that the scroll
    // left it alone.
    void start_at(int position) {
        if (bar() == SB_HORZ) set_positions(position, 0);
        else set_positions(0, position);
    }

    void scroll() {
        const ScrollCase& c = GetParam();
        // The cast keeps the low 16 bits: -20 travels as 65516 and must be read back as signed to
        // end at 0 and not at the far end.
        harness.call([&c] { SendMessage(app.hwndMain, c.message, c.code, MAKELPARAM(static_cast<WORD>(c.thumb), 0)); });
    }

    // The strip that a move of delta along the bar uncovers, in client coordinates.
    RECT strip(int delta) const {
        if (delta == 0) return rect(0, 0, 0, 0);
        // Moving right by 106 uncovers columns 320..425 at the right edge; moving up from 100 to
        // 30 gives -70 and uncovers rows 0..69 at the top. A page up of 283 uncovers the whole
        // client area.
        if (bar() == SB_HORZ)
            return delta > 0 ? rect(kClientWidth - delta, 0, kClientWidth, kClientHeight) : rect(0, 0, -delta, kClientHeight);
        return delta > 0 ? rect(0, kClientHeight - delta, kClientWidth, kClientHeight) : rect(0, 0, kClientWidth, -delta);
    }
};

TEST_P(ViewScrolling, MovesByTheClampedStepAndShowsWhatAFreshPaintShows) {
    const ScrollCase& c = GetParam();
    ASSERT_EQ(client().right, kClientWidth);
    ASSERT_EQ(client().bottom, kClientHeight);
    start_at(c.start);
    ASSERT_EQ(pos(bar()), c.start);
    scroll();
    EXPECT_EQ(pos(bar()), c.expected);
    EXPECT_EQ(pos(bar() == SB_HORZ ? SB_VERT : SB_HORZ), 0);

    // Has to be read before the repaint below, which would cover any seam or stale pixels the
    // scroll left.
    Pixels scrolled = client_pixels();
    harness.call([] {
        InvalidateRect(app.hwndMain, NULL, TRUE);
        UpdateWindow(app.hwndMain);
    });
    Pixels fresh = client_pixels();
    EXPECT_TRUE(scrolled == fresh) << first_difference(scrolled, fresh);
}

TEST_P(ViewScrolling, PaintsOnlyTheUncoveredStrip) {
    const ScrollCase& c = GetParam();
    start_at(c.start);
    paint_marker();
    // Started after the position and the marker are set, so that the messages they cause are not
    // counted.
    harness.start_spying();
    scroll();
    int paints = 0;
    for (auto& m : harness.take_spied()) paints += m.hwnd == main() && m.message == WM_PAINT;

    RECT expected = strip(c.expected - c.start);
    Painted painted = painted_since_marker();
    // Count and bounds are both needed: the bounds alone would miss holes, the count alone a strip
    // in the wrong place. LineRight must paint exactly 106 * 283 = 29998 pixels.
    long area = static_cast<long>(expected.right - expected.left) * (expected.bottom - expected.top);
    EXPECT_EQ(painted.count, area) << "painted inside " << text_of(painted.bounds);
    if (area) {
        EXPECT_TRUE(same_rect(painted.bounds, expected)) << text_of(painted.bounds) << " vs " << text_of(expected);
    }
    EXPECT_EQ(paints, area ? 1 : 0);
}

// Clamping traced: 200 + 106 = 306 stops at 214, 150 - 426 stops at 0, while 300 - 283 = 17 needs
// no clamp. Code 9 is the first value after SB_ENDSCROLL.
INSTANTIATE_TEST_SUITE_P(
    Codes, ViewScrolling,
    ::testing::Values(
        ScrollCase{"LineRight", WM_HSCROLL, SB_LINERIGHT, 0, 0, 106},
        ScrollCase{"LineRightClampedAtTheEnd", WM_HSCROLL, SB_LINERIGHT, 0, 200, 214},
        ScrollCase{"LineLeftAtZero", WM_HSCROLL, SB_LINELEFT, 0, 0, 0},
        ScrollCase{"PageRightClamped", WM_HSCROLL, SB_PAGERIGHT, 0, 0, 214},
        ScrollCase{"PageLeft", WM_HSCROLL, SB_PAGELEFT, 0, 150, 0},
        ScrollCase{"ThumbPositionInOneStep", WM_HSCROLL, SB_THUMBPOSITION, 150, 10, 150},
        ScrollCase{"ThumbPositionPastTheEnd", WM_HSCROLL, SB_THUMBPOSITION, 500, 100, 214},
        ScrollCase{"ThumbPositionWhereItWas", WM_HSCROLL, SB_THUMBPOSITION, 100, 100, 100},
        ScrollCase{"ThumbPositionBelowZero", WM_HSCROLL, SB_THUMBPOSITION, -20, 100, 0},
        ScrollCase{"ThumbTrackIgnored", WM_HSCROLL, SB_THUMBTRACK, 150, 10, 10},
        ScrollCase{"LineDown", WM_VSCROLL, SB_LINEDOWN, 0, 0, 70},
        ScrollCase{"LineUp", WM_VSCROLL, SB_LINEUP, 0, 100, 30},
        ScrollCase{"PageDownClamped", WM_VSCROLL, SB_PAGEDOWN, 0, 300, 350},
        ScrollCase{"PageUp", WM_VSCROLL, SB_PAGEUP, 0, 300, 17},
        ScrollCase{"TopIgnored", WM_VSCROLL, SB_TOP, 0, 100, 100},
        ScrollCase{"BottomIgnored", WM_VSCROLL, SB_BOTTOM, 0, 100, 100},
        ScrollCase{"EndScrollIgnored", WM_VSCROLL, SB_ENDSCROLL, 0, 100, 100},
        ScrollCase{"UnknownCodeIgnored", WM_VSCROLL, 9, 0, 100, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The line step is a quarter of the client size, and never less than one pixel.
TEST_F(ViewTest, LineStepOfAVeryLowClientAreaIsOnePixel) {
    give_picture(kPictureWidth, kPictureHeight);
    RECT outer;
    GetWindowRect(main(), &outer);
    // Includes the horizontal bar, which stays because the width is unchanged; adding 3 therefore
    // leaves exactly 3 client rows.
    int non_client_height = (outer.bottom - outer.top) - client().bottom;
    resize(outer.right - outer.left, non_client_height + 3);
    ASSERT_EQ(client().bottom, 3);
    harness.call([] { SendMessage(app.hwndMain, WM_VSCROLL, SB_LINEDOWN, 0); });
    // 3 / 4 truncates to 0, and without the minimum the arrow would not move the view.
    EXPECT_EQ(pos(SB_VERT), 1);
}

}  // namespace
}  // namespace pictavo_test
