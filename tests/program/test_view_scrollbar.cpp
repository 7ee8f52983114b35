// The main window's scroll bars worked with the mouse: arrows and page areas send their code and
// repeat while held on the clock, the thumb drags with SB_THUMBTRACK and lands with
// SB_THUMBPOSITION, SB_ENDSCROLL closes every action; the view follows.
#include "test_view_fixture.h"

namespace pictavo_test {
namespace {

// Works the scroll bars with pointer input at computed screen points and checks three things: the
// scroll messages the main window gets, the resulting position, and single pixels of the bar.
// bar() derives a bar's place from the client area, so it has to be called after the picture is
// given and the bars are there. at() then turns a distance along the bar into a screen point.
// scrolls() takes the messages spied since its last call, so each expectation covers just the step
// before it, and spying must start before the first press.
constexpr int kArrow = 17, kThumb = 17;
// kShaftHeld is kShaft with its bits inverted: 0xFFFFFF - 0xC0C0C0 = 0x3F3F3F.
constexpr uint32_t kWhite = 0xFFFFFF, kShadow = 0x808080, kShaft = 0xC0C0C0, kShaftHeld = 0x3F3F3F;

// Named for the vertical bar; on the horizontal one LineUp is the left arrow and LineDown the
// right arrow.
enum class Part { LineUp, PageUp, Thumb, PageDown, LineDown };

// Scroll messages the main window received: the code and the low word of lParam.
struct Scroll {
    UINT message;
    WPARAM code;
    int16_t pos;
    // Compares all three members, so comparing two vectors checks codes, positions, order and
    // number of messages at once.
    bool operator==(const Scroll&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Scroll& s) {
    return os << (s.message == WM_HSCROLL ? "H" : "V") << "(" << s.code << ", " << s.pos << ")";
}

class ScrollBarMouse : public ViewTest {
protected:
    // A bar's outer rectangle on the screen: it shares its end lines with its neighbours.
    struct Bar {
        bool vertical;
        int x, y, length;
        UINT message() const { return vertical ? WM_VSCROLL : WM_HSCROLL; }
        // The default of 8 is the middle of the 17 pixel thickness. A negative across leaves the
        // bar toward the client area: left of a vertical bar, above a horizontal one.
        POINT at(int along, int across = 8) const {
            return vertical ? POINT{static_cast<int16_t>(x + across), static_cast<int16_t>(y + along)}
                            : POINT{static_cast<int16_t>(x + along), static_cast<int16_t>(y + across)};
        }
        // The + 2 is there because the shaft shares one line with each arrow. For the vertical bar
        // of 285 pixels: 285 - 34 + 2 - 17 = 236.
        int travel() const { return length - 2 * kArrow + 2 - kThumb; }
        // Starts on the line shared with the first arrow, 16. Position 175 of 350 gives 16 + 175 *
        // 236 / 350 = 134, and 350 gives 252, where the thumb's last line, 268, is the first of
        // the end arrow. max must not be 0.
        int thumb_at(int pos, int max) const { return kArrow - 1 + pos * travel() / max; }
    };

    // The bar begins one pixel before the client area and ends one pixel after it, hence - 1 and +
    // 2: 283 client rows make a length of 285. The result is a snapshot and goes stale when the
    // window is resized or a bar comes or goes.
    Bar bar(int which) const {
        RECT rc = client();
        POINT o = client_origin();
        if (which == SB_VERT) return Bar{true, o.x + rc.right, o.y - 1, rc.bottom + 2};
        return Bar{false, o.x - 1, o.y + rc.bottom, rc.right + 2};
    }

    uint32_t pixel(const Bar& b, int along, int across) const {
        POINT p = b.at(along, across);
        return harness.pixel(p.x, p.y);
    }

    void press(POINT p) { harness.press(p.x, p.y); }
    void move(POINT p) { harness.move_to(p.x, p.y); }
    void release(POINT p) { harness.release(p.x, p.y); }
    void click(POINT p) { harness.click(p.x, p.y); }

    std::vector<Scroll> scrolls() {
        std::vector<Scroll> out;
        // Other windows and other messages are dropped, so paints and mouse messages do not
        // disturb the comparisons.
        for (auto& m : harness.take_spied())
            if (m.hwnd == main() && (m.message == WM_HSCROLL || m.message == WM_VSCROLL))
                out.push_back(Scroll{m.message, m.wParam, static_cast<int16_t>(LOWORD(m.lParam))});
        return out;
    }
};

// --- a click on each arrow and page area

struct ClickCase {
    const char* name;
    int which;
    Part part;
    int start;
    WPARAM code;
    int expected;
};
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class ScrollBarClicks : public ScrollBarMouse, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ScrollBarClicks, SendTheirCodeThenEndScroll) {
    const ClickCase& c = GetParam();
    give_picture(640, 633);  // horizontal 0..214, line 106, page 426; vertical 0..350, line 70, page 283
    if (c.which == SB_HORZ) set_positions(c.start, 0);
    else set_positions(0, c.start);
    Bar b = bar(c.which);
    int along = 0;
    switch (c.part) {
    case Part::LineUp: along = kArrow / 2; break;
    case Part::LineDown: along = b.length - kArrow / 2; break;
    // The page spots are 3 pixels inside the shaft, so the start position must keep the thumb away
    // from them: at 300 the thumb begins at 16 + 202 = 218, far below spot 20, and at 0 it ends at
    // 32, far above spot 265.
    case Part::PageUp: along = kArrow + 3; break;
    case Part::PageDown: along = b.length - kArrow - 3; break;
    case Part::Thumb: break;
    }
    // After set_positions, so that the list holds the click's messages alone.
    harness.start_spying();
    click(b.at(along));
    // Exactly one step: a quick click must not start the repeat.
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{b.message(), c.code, 0}, {b.message(), SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pos(c.which), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ScrollBarClicks,
    ::testing::Values(ClickCase{"DownArrow", SB_VERT, Part::LineDown, 0, SB_LINEDOWN, 70},
                      ClickCase{"UpArrow", SB_VERT, Part::LineUp, 100, SB_LINEUP, 30},
                      ClickCase{"BelowTheThumb", SB_VERT, Part::PageDown, 0, SB_PAGEDOWN, 283},
                      ClickCase{"AboveTheThumb", SB_VERT, Part::PageUp, 300, SB_PAGEUP, 17},
                      ClickCase{"RightArrow", SB_HORZ, Part::LineDown, 0, SB_LINERIGHT, 106},
                      ClickCase{"LeftArrow", SB_HORZ, Part::LineUp, 214, SB_LINELEFT, 108},
                      ClickCase{"RightOfTheThumb", SB_HORZ, Part::PageDown, 0, SB_PAGERIGHT, 214},
                      ClickCase{"LeftOfTheThumb", SB_HORZ, Part::PageUp, 214, SB_PAGELEFT, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- holding

TEST_F(ScrollBarMouse, HeldArrowRepeatsAfter400MsThenEvery50WhileThePointerStaysOnIt) {
    give_picture(640, 633);
    Bar b = bar(SB_VERT);
    POINT arrow = b.at(b.length - kArrow / 2);
    int inner = b.length - kArrow + 1;  // the arrow box's first row inside its outline
    EXPECT_EQ(pixel(b, inner, 1), kWhite);
    const Scroll line{WM_VSCROLL, SB_LINEDOWN, 0};

    harness.start_spying();
    press(arrow);
    // The first step comes with the press itself, before any time has passed.
    EXPECT_EQ(scrolls(), std::vector<Scroll>{line});
    EXPECT_EQ(pixel(b, inner, 1), kShadow) << "a held arrow looks pressed";
    // 399 and then 1 pin the first delay to exactly 400 ms; 49 and 1 below do the same for the
    // repeat.
    harness.advance_clock(399);
    EXPECT_TRUE(scrolls().empty());
    harness.advance_clock(1);
    EXPECT_EQ(scrolls(), std::vector<Scroll>{line});
    harness.advance_clock(49);
    EXPECT_TRUE(scrolls().empty());
    harness.advance_clock(1);
    EXPECT_EQ(scrolls(), std::vector<Scroll>{line});
    // Three steps so far, the press and two repeats: 3 * 70.
    EXPECT_EQ(pos(SB_VERT), 210);

    // Off the arrow it comes up and stops; back on it goes on.
    move(b.at(b.length / 2, -100));
    EXPECT_EQ(pixel(b, inner, 1), kWhite);
    // Long enough for four repeats, had the arrow kept going.
    harness.advance_clock(200);
    EXPECT_TRUE(scrolls().empty());
    move(arrow);
    EXPECT_EQ(pixel(b, inner, 1), kShadow);
    harness.advance_clock(50);
    EXPECT_EQ(scrolls(), std::vector<Scroll>{line});
    EXPECT_EQ(pos(SB_VERT), 280);

    release(arrow);
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pixel(b, inner, 1), kWhite);
    harness.advance_clock(500);
    EXPECT_TRUE(scrolls().empty()) << "nothing repeats after the release";
}

TEST_F(ScrollBarMouse, HeldPageAreaRepeatsUntilTheThumbReachesThePointer) {
    // The range ends at 1400 - 283 = 1117, enough for several pages before the thumb arrives.
    give_picture(640, 1400);  // vertical 0..1117, page 283
    Bar b = bar(SB_VERT);
    ASSERT_EQ(range(SB_VERT), std::make_pair(0, 1117));
    // Spot 245 is chosen to lie between the last two thumb places: at position 849 the thumb
    // covers 195..211, still above it, and at 1117 it begins at 252, below it. A different picture
    // height or offset changes the number of repeats.
    const int along = b.length - kArrow - 23;
    const Scroll page{WM_VSCROLL, SB_PAGEDOWN, 0};

    harness.start_spying();
    press(b.at(along));
    EXPECT_EQ(scrolls(), std::vector<Scroll>{page});
    EXPECT_EQ(pos(SB_VERT), 283);
    EXPECT_EQ(pixel(b, along, 8), kShaftHeld) << "the held page area shows inverted";
    EXPECT_EQ(pixel(b, kArrow + 2, 8), kShaft) << "the other one does not";
    // The last page is clamped: 849 + 283 = 1132 becomes 1117. The first repeat waits 400 ms, the
    // later ones 50.
    for (int expected : {566, 849, 1117}) {
        harness.advance_clock(expected == 566 ? 400 : 50);
        EXPECT_EQ(scrolls(), std::vector<Scroll>{page});
        EXPECT_EQ(pos(SB_VERT), expected);
    }
    // The thumb now lies below the pointer: the pointer is above it, no longer below.
    ASSERT_GT(b.thumb_at(1117, 1117), along);
    // Two more intervals, because the pointer is now on the other side of the thumb: a repeat that
    // followed it there would send SB_PAGEUP and swing back and forth.
    harness.advance_clock(50);
    harness.advance_clock(50);
    EXPECT_TRUE(scrolls().empty());
    release(b.at(along));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pixel(b, along, 8), kShaft);
}

// A quick click on a real display: the release is already waiting when the tracking starts.
TEST_F(ScrollBarMouse, PressAndReleaseArrivingTogetherAreOneClick) {
    give_picture(640, 633);
    Bar b = bar(SB_VERT);
    POINT arrow = b.at(b.length - kArrow / 2);
    using win16::driver::Event;
    harness.start_spying();
    // All three events are queued before run(), so the press is handled with its release already
    // waiting.
    for (auto kind : {Event::Kind::PointerMove, Event::Kind::ButtonDown, Event::Kind::ButtonUp}) {
        Event e;
        e.kind = kind;
        e.pos = {arrow.x, arrow.y};
        harness.desktop().inject(e);
    }
    harness.run();
    // If the release were missed, the arrow would still count as held and repeats would show up
    // within this second.
    harness.advance_clock(1000);
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pos(SB_VERT), 70);
}

// --- the thumb

TEST_F(ScrollBarMouse, ThumbShowsThePositionWithinTheRange) {
    give_picture(640, 633);
    Bar v = bar(SB_VERT), h = bar(SB_HORZ);
    // Both ends and the middle of each range, 107 of 214 and 175 of 350.
    for (auto [hpos, vpos] : {std::pair{0, 0}, std::pair{107, 175}, std::pair{214, 350}}) {
        set_positions(hpos, vpos);
        for (auto [b, p, max] : {std::tuple{v, vpos, 350}, std::tuple{h, hpos, 214}}) {
            int at = b.thumb_at(p, max);
            EXPECT_EQ(pixel(b, at, 8), 0u) << "the thumb's outline at " << at << " for " << p;
            EXPECT_EQ(pixel(b, at + 1, 4), kWhite) << "its lit edge";
            EXPECT_EQ(pixel(b, at + kThumb - 1, 8), 0u);
            // At position 0 the thumb starts at 16, on the arrow's own line, so there is no shaft
            // before it to look at.
            if (at > kArrow) {
                EXPECT_EQ(pixel(b, at - 1, 8), kShaft);
            }
            // Likewise at the end: 252 + 17 = 269 lies inside the end arrow, which begins at 268.
            if (at + kThumb < b.length - kArrow) {
                EXPECT_EQ(pixel(b, at + kThumb, 8), kShaft);
            }
        }
    }
}

TEST_F(ScrollBarMouse, DraggedThumbTracksAndTheViewMovesOnlyAtTheRelease) {
    give_picture(640, 633);
    Bar b = bar(SB_VERT);
    Pixels before = client_pixels();
    // The middle of the thumb at position 0: 16 + 8 = 24.
    const int grab = b.thumb_at(0, 350) + kThumb / 2;
    // 118 pixels of the 236 that the thumb travels: half of 0..350.
    const int moved = grab + b.travel() / 2;

    harness.start_spying();
    press(b.at(grab));
    // Taking hold of the thumb sends nothing until the pointer moves.
    EXPECT_TRUE(scrolls().empty());
    move(b.at(moved));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_THUMBTRACK, 175}}));
    EXPECT_EQ(pixel(b, b.thumb_at(175, 350) + 1, 4), kWhite) << "the thumb follows the pointer";
    // Pixel 17 was the thumb's lit edge at position 0.
    EXPECT_EQ(pixel(b, kArrow, 4), kShaft) << "and has left its place";
    // 5 pixels past the end of the bar the position stops at the maximum, and the drag goes on
    // when the pointer returns.
    move(b.at(b.length + 5));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_THUMBTRACK, 350}}));
    move(b.at(moved));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_THUMBTRACK, 175}}));
    // The tracking messages leave the stored position alone; SB_THUMBPOSITION is what moves the
    // view.
    EXPECT_EQ(pos(SB_VERT), 0);
    Pixels dragging = client_pixels();
    EXPECT_TRUE(dragging == before) << "the view waits for the release: " << first_difference(dragging, before);

    release(b.at(moved));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_VSCROLL, SB_THUMBPOSITION, 175}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pos(SB_VERT), 175);
    EXPECT_EQ(client_pixels().at(0, 0), coded_pixel(0, 175));
}

TEST_F(ScrollBarMouse, ThumbDraggedFarFromTheBarGoesBackToItsPlace) {
    give_picture(640, 633);
    Bar b = bar(SB_HORZ);
    const int grab = b.thumb_at(0, 214) + kThumb / 2;
    harness.start_spying();
    press(b.at(grab));
    move(b.at(grab + 100));
    auto first = scrolls();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].code, SB_THUMBTRACK);
    EXPECT_GT(first[0].pos, 0);
    // Still level with the dragged thumb but 200 pixels above the bar, which reports the position
    // from before the drag.
    move(b.at(grab + 100, -200));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_HSCROLL, SB_THUMBTRACK, 0}}));
    // Released out there, the thumb lands on its old position, and the message pair is still sent.
    release(b.at(grab + 100, -200));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_HSCROLL, SB_THUMBPOSITION, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pos(SB_HORZ), 0);
}

TEST_F(ScrollBarMouse, ThumbReleasedWhereItWasMovesNothing) {
    give_picture(640, 633);
    set_positions(100, 0);
    Bar b = bar(SB_HORZ);
    paint_marker();
    harness.start_spying();
    // 3 pixels into the thumb, which begins at 16 + 100 * 379 / 214 = 193. Converting its 177
    // pixels back with truncation would give 99, so the expected 100 also shows that an unmoved
    // thumb does not drift.
    click(b.at(b.thumb_at(100, 214) + 3));
    EXPECT_EQ(scrolls(), (std::vector<Scroll>{{WM_HSCROLL, SB_THUMBPOSITION, 100}, {WM_HSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(pos(SB_HORZ), 100);
    // The message arrives even though nothing changed, and the view must not repaint for it.
    EXPECT_EQ(painted_since_marker().count, 0);
}

}  // namespace
}  // namespace pictavo_test
