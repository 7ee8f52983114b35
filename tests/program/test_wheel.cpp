// The mouse wheel over the picture and over the help window: it moves them as the scroll bars'
// arrows do, two lines a notch, Shift (or a tilted wheel) sideways.
#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

// A 640 x 633 picture in the window as it starts: lines of 106 (across) and 70 (down) pixels,
// ranges 0..214 and 0..350.
class WheelTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        give_picture(640, 633);
    }
    POINT inside() const {
        POINT o = client_origin();
        return POINT{static_cast<int16_t>(o.x + 50), static_cast<int16_t>(o.y + 50)};
    }
};

TEST_F(WheelTest, MovesThePictureTwoLinesANotchAndSidewaysWithShift) {
    struct Case {
        const char* name;
        int notches;
        bool sideways;
        unsigned modifiers;
        int horizontal, vertical;  // the bars' positions after, from 0, 0
    };
    const Case cases[] = {
        {"down", 1, false, 0, 0, 140},
        {"down three", 3, false, 0, 0, 350},  // clamped at the end of the range
        {"up from the top", -1, false, 0, 0, 0},
        {"Shift turns it sideways", 1, false, win16::driver::ModShift, 212, 0},
        {"a tilted wheel", 1, true, 0, 212, 0},
        {"Control changes nothing", 1, false, win16::driver::ModControl, 0, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_positions(0, 0);
        harness.wheel(inside().x, inside().y, c.notches, c.sideways, c.modifiers);
        EXPECT_EQ(pos(SB_HORZ), c.horizontal);
        EXPECT_EQ(pos(SB_VERT), c.vertical);
    }
    // What shows is what a fresh paint at that place shows.
    set_positions(0, 0);
    harness.wheel(inside().x, inside().y, 1);
    Pixels scrolled = client_pixels();
    set_positions(0, 140);
    EXPECT_EQ(scrolled, client_pixels()) << first_difference(scrolled, client_pixels());
}

TEST_F(WheelTest, ScrollsTheHelpWindowUnderThePointerNotTheActiveWindow) {
    command(IDM_HELPCONTENTS);
    HWND help = harness.find_top_level("Help - PICTAVO.HLP");
    ASSERT_TRUE(help);
    harness.call([help] { MoveWindow(help, 300, 20, 300, 160, TRUE); });
    int lo = 0, hi = 0;
    GetScrollRange(help, SB_VERT, &lo, &hi);
    ASSERT_GT(hi, 4) << "the help text is longer than the small window";
    RECT rc;
    GetWindowRect(help, &rc);
    harness.wheel(rc.left + 100, rc.top + 80, 2);
    EXPECT_EQ(GetScrollPos(help, SB_VERT), 4);
    EXPECT_EQ(pos(SB_VERT), 0) << "the picture stays";
    harness.wheel(rc.left + 100, rc.top + 80, -1);
    EXPECT_EQ(GetScrollPos(help, SB_VERT), 2);
    // The picture's window is not the active one: the wheel still goes where the pointer is.
    harness.wheel(inside().x, inside().y, 1);
    EXPECT_EQ(pos(SB_VERT), 140);
    EXPECT_EQ(GetScrollPos(help, SB_VERT), 2);
}

}  // namespace
}  // namespace pictavo_test
