// Rectangle selection: the rubber band with its two labels and the fixed frame, drawn by
// inversion on the screen from the right button that the library's hook reports.
#include <filesystem>

#include "capture.h"
#include "test_capture_support.h"

namespace pictavo_test {
namespace {

class Selection : public CaptureTest {
protected:
    void start(UINT mode) {
        command(static_cast<WORD>(mode));
        if (mode == IDM_FIXEDRECT) harness.key(VK_RETURN);  // the Size dialog as it is
        other_window({0, 0, 200, 140}, "Under the band");
        other_window({150, 60, 320, 180}, "Another");
        command(IDM_CAPTURE);
        ASSERT_EQ(app.fCapturing, 1);
        ASSERT_FALSE(main_visible());
        reference = screen();
    }

    // The outline of a rectangle: four edges one pixel thick along its inside, each inverting
    // what it covers, clipped to the screen. Two edges meet at each corner, so the corners are
    // inverted twice and keep their colour.
    std::vector<bool> outline(RECT rc) const {
        const int w = reference.width, h = reference.height;
        std::vector<bool> mask(reference.pixels.size());
        if (rc.right <= rc.left || rc.bottom <= rc.top) return mask;
        flip_rect(mask, w, h, rc.left, rc.top, rc.right, rc.top + 1);
        flip_rect(mask, w, h, rc.left, rc.top, rc.left + 1, rc.bottom);
        flip_rect(mask, w, h, rc.right - 1, rc.top, rc.right, rc.bottom);
        flip_rect(mask, w, h, rc.left, rc.bottom - 1, rc.right, rc.bottom);
        return mask;
    }

    // The letters of a text as the screen's default font draws them into a monochrome bitmap
    // (black letters on white, the defaults): 1 where a letter is, over the text's extent.
    Picture text_mask(const std::string& text) {
        Picture p;
        harness.call([&] {
            HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
            DWORD extent = GetTextExtent(screen, text.c_str(), static_cast<int>(text.size()));
            p.width = LOWORD(extent);
            p.height = HIWORD(extent);
            HDC memory = CreateCompatibleDC(screen);
            HBITMAP bm = CreateBitmap(p.width, p.height, 1, 1, nullptr);
            HGDIOBJ old = SelectObject(memory, bm);
            PatBlt(memory, 0, 0, p.width, p.height, WHITENESS);
            TextOut(memory, 0, 0, text.c_str(), static_cast<int>(text.size()));
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteDC(screen);
            BITMAP info{};
            GetObject(bm, sizeof info, &info);
            std::vector<uint8_t> bits(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
            GetBitmapBits(bm, static_cast<LONG>(bits.size()), bits.data());
            DeleteObject(bm);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    bool white = bits[static_cast<size_t>(y) * info.bmWidthBytes + x / 8] & (0x80 >> (x % 8));
                    p.pixels.push_back(white ? 0 : 1);
                }
        });
        return p;
    }

    // Flips the letters of a text into a mask at a screen position.
    void flip_text(std::vector<bool>& mask, const Picture& letters, int x0, int y0) const {
        for (int y = 0; y < letters.height; ++y)
            for (int x = 0; x < letters.width; ++x) {
                int sx = x0 + x, sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= reference.width || sy >= reference.height) continue;
                if (letters.at(x, y)) mask[static_cast<size_t>(sy) * reference.width + sx].flip();
            }
    }

    // The outline with the size label centred on it and the position label at its top-left.
    std::vector<bool> band_with_labels(RECT rc) {
        std::vector<bool> mask = outline(rc);
        if (rc.right <= rc.left || rc.bottom <= rc.top) return mask;
        char size[32], pos[32];
        std::snprintf(size, sizeof size, "%dx%d", rc.right - rc.left, rc.bottom - rc.top);
        std::snprintf(pos, sizeof pos, "%d,%d", rc.left, rc.top);
        Picture s = text_mask(size), p = text_mask(pos);
        flip_text(mask, s, static_cast<int16_t>(rc.left + rc.right - s.width) / 2,
                  static_cast<int16_t>(rc.top + rc.bottom - s.height) / 2);
        flip_text(mask, p, rc.left, rc.top);
        return mask;
    }

    // The window manager's close during a drag ends the program with the outline removed (the
    // labels of the rubber band included), as the release would have removed it.
    void close_during_a_drag(UINT mode) {
        start(mode);
        right_down(40, 50);
        right_move(130, 100);
        ASSERT_NE(screen(), reference) << "no outline to remove";
        harness.window_manager_close(main());
        ASSERT_TRUE(harness.finished());
        EXPECT_EQ(harness.exit_report().code, 0);
        EXPECT_EQ(screen(), reference) << first_difference(screen(), reference);
        EXPECT_FALSE(harness.desktop().global_observer_on());
    }

    Picture reference;
};

TEST_F(Selection, RubberBandFrom10_20To130_100) {
    start(IDM_RECTANGLE);
    const auto cursor_before = harness.desktop().cursor_shape();
    right_down(10, 20);
    EXPECT_EQ(screen(), reference) << "the empty band of the press draws nothing";
    EXPECT_EQ(harness.desktop().cursor_shape(), win16::driver::CursorShape::Cross);
    right_move(130, 100);
    const RECT rc{10, 20, 130, 100};
    EXPECT_EQ(app.rcSelect.left, 10);
    EXPECT_EQ(app.rcSelect.bottom, 100);
    // The top edge covers 120 x 1 at 10,20, the right edge 1 x 80 at 129,20; where they meet,
    // at 129,20, the pixel is inverted twice.
    Picture now = screen();
    for (int x = 11; x < 129; ++x) EXPECT_EQ(now.at(x, 20), reference.at(x, 20) ^ 0xFFFFFF) << x;
    for (int y = 21; y < 99; ++y) EXPECT_EQ(now.at(129, y), reference.at(129, y) ^ 0xFFFFFF) << y;
    EXPECT_EQ(now.at(129, 20), reference.at(129, 20));
    EXPECT_EQ(now.at(130, 50), reference.at(130, 50));
    EXPECT_EQ(now.at(50, 100), reference.at(50, 100));
    // "120x80" centred and "10,20" at the top-left corner, in inverted letters, nothing else.
    EXPECT_TRUE(inverted_exactly(reference, now, band_with_labels(rc)));
    std::filesystem::create_directories(out_dir());
    harness.save_png(out_path("capture-rubber-band-virtual.png"), RECT{0, 0, 200, 140});

    right_up(300, 300);  // the release point does not count
    EXPECT_EQ(harness.desktop().cursor_shape(), cursor_before);
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_STREQ(app.szCaptureTitle, "User selected portion");
    EXPECT_EQ(captured(), crop(reference, rc)) << "the band was removed before the grab";
    EXPECT_TRUE(main_visible());
}

TEST_F(Selection, EveryMoveRemovesTheLastBandAndANormalisedOneFollows) {
    start(IDM_RECTANGLE);
    right_down(130, 100);
    struct Move {
        int16_t x, y;
        RECT expected;
    };
    const Move moves[] = {{10, 20, {10, 20, 130, 100}},   // up and to the left of the press
                          {200, 30, {130, 30, 200, 100}}, {131, 101, {130, 100, 131, 101}},
                          {130, 300, {130, 100, 130, 300}},  // no width: nothing drawn
                          {60, 180, {60, 100, 130, 180}}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "move to " << m.x << "," << m.y);
        right_move(m.x, m.y);
        EXPECT_EQ(app.rcSelect.left, m.expected.left);
        EXPECT_EQ(app.rcSelect.top, m.expected.top);
        EXPECT_EQ(app.rcSelect.right, m.expected.right);
        EXPECT_EQ(app.rcSelect.bottom, m.expected.bottom);
        EXPECT_TRUE(inverted_exactly(reference, screen(), band_with_labels(m.expected)));
    }
    right_up(0, 0);
    EXPECT_EQ(captured(), crop(reference, {60, 100, 130, 180}));
}

TEST_F(Selection, PressAndReleaseWithoutAMoveAsksForTheEmptyRectangle) {
    start(IDM_RECTANGLE);
    right_down(40, 50);
    right_up(40, 50);
    EXPECT_EQ(app.rcSelect.left, 40);
    EXPECT_EQ(app.rcSelect.top, 50);
    EXPECT_EQ(app.rcSelect.right, 40);
    EXPECT_EQ(app.rcSelect.bottom, 50);
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_EQ(app.fHaveImage, 1);
    EXPECT_TRUE(main_visible());
}

TEST_F(Selection, DrawingTheSameOutlineTwiceRestoresTheScreenExactly) {
    start(IDM_RECTANGLE);
    const RECT cases[] = {{10, 20, 130, 100}, {0, 0, 640, 480}, {-30, -20, 50, 40},
                          {600, 450, 700, 520}, {5, 5, 6, 6}, {100, 100, 100, 140}};
    for (BOOL labels : {TRUE, FALSE})
        for (RECT rc : cases) {
            SCOPED_TRACE(testing::Message() << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom);
            harness.call([&] {
                HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
                DrawSelectionOutline(hdc, &rc, labels);
                DeleteDC(hdc);
            });
            if (rc.right - rc.left > 2 && rc.bottom - rc.top > 2) {
                EXPECT_NE(screen(), reference);
            }
            harness.call([&] {
                HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
                DrawSelectionOutline(hdc, &rc, labels);
                DeleteDC(hdc);
            });
            EXPECT_EQ(screen(), reference) << first_difference(screen(), reference);
        }
    right_down(1, 1);
    right_up(1, 1);
}

// The fixed frame: w / 2 and h / 2 on each side of the pointer, truncated, no labels.
struct FrameCase {
    WORD width, height;
    int16_t x, y;
    RECT expected;
};
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << " at " << c.x << "," << c.y;
}

class FixedFrame : public Selection, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FixedFrame, IsPlacedAroundThePointerAndGrabbedThere) {
    const FrameCase& c = GetParam();
    harness.call([&] {
        app.wFixedWidth = c.width;
        app.wFixedHeight = c.height;
    });
    start(IDM_FIXEDRECT);
    right_down(c.x, c.y);
    EXPECT_EQ(app.rcSelect.left, c.expected.left);
    EXPECT_EQ(app.rcSelect.top, c.expected.top);
    EXPECT_EQ(app.rcSelect.right, c.expected.right);
    EXPECT_EQ(app.rcSelect.bottom, c.expected.bottom);
    EXPECT_TRUE(inverted_exactly(reference, screen(), outline(c.expected))) << "an outline without labels";
    // It follows the pointer; the release point does not move it.
    right_move(static_cast<int16_t>(c.x + 7), static_cast<int16_t>(c.y + 3));
    RECT moved = c.expected;
    OffsetRect(&moved, 7, 3);
    EXPECT_TRUE(inverted_exactly(reference, screen(), outline(moved)));
    right_up(320, 240);
    EXPECT_EQ(app.rcSelect.left, moved.left);
    EXPECT_EQ(app.rcSelect.top, moved.top);
    EXPECT_STREQ(app.szCaptureTitle, "Fixed Size Rectangle");
    // The picture: the screen inside the frame; what lies past the screen's edge stays black.
    Picture got = captured();
    ASSERT_EQ(got.width, std::max(moved.right - moved.left, 1));
    ASSERT_EQ(got.height, std::max(moved.bottom - moved.top, 1));
    if (moved.right <= moved.left) return;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            int sx = moved.left + x, sy = moved.top + y;
            bool on_screen = sx >= 0 && sy >= 0 && sx < 640 && sy < 480;
            ASSERT_EQ(got.at(x, y), on_screen ? reference.at(sx, sy) : 0u) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedFrame,
    ::testing::Values(FrameCase{32, 32, 100, 100, {84, 84, 116, 116}},
                      FrameCase{33, 33, 100, 100, {84, 84, 116, 116}},
                      FrameCase{50, 20, 100, 100, {75, 90, 125, 110}},
                      FrameCase{32, 32, 5, 6, {-11, -10, 21, 22}},          // top-left corner
                      FrameCase{32, 32, 636, 478, {620, 462, 652, 494}},    // bottom-right corner
                      FrameCase{1, 1, 100, 100, {100, 100, 100, 100}}));   // no size at all

TEST_F(Selection, TheButtonIsKeptFromOtherProgramsOnlyDuringASelection) {
    auto right_clicks_to = [&](HWND hwnd) {
        int n = 0;
        for (auto& [h, m] : other_log().messages) n += (h == hwnd && m == WM_RBUTTONDOWN);
        return n;
    };
    command(IDM_RECTANGLE);
    HWND other = other_window({500, 380, 600, 460});  // clear of the main window
    // Outside a capture the hook is on, but the other program keeps its right button.
    harness.click(550, 420, MouseButton::Right);
    EXPECT_EQ(right_clicks_to(other), 1);
    EXPECT_EQ(app.fCapturing, 0);
    // During the selection the press is ours alone.
    command(IDM_CAPTURE);
    right_down(550, 420);
    right_move(590, 450);
    right_up(590, 450);
    EXPECT_EQ(right_clicks_to(other), 1);
    EXPECT_EQ(app.rcSelect.left, 550);
    EXPECT_EQ(app.rcSelect.right, 590);
    EXPECT_TRUE(app.hbmCapture);
    EXPECT_TRUE(main_visible());
    // Back to a mode without the hook: the button is the other program's again.
    command(IDM_WINDOW);
    EXPECT_FALSE(harness.desktop().global_observer_on());
    harness.click(550, 420, MouseButton::Right);
    EXPECT_EQ(right_clicks_to(other), 2);
}

TEST_F(Selection, ADelayedSelectionCanBeRedoneUntilTheTick) {
    command(IDM_ENABLETIMER);
    start(IDM_RECTANGLE);
    right_down(10, 10);
    right_move(60, 60);
    right_up(60, 60);
    EXPECT_EQ(app.fCapturing, 1);
    EXPECT_EQ(screen(), reference) << "no band left while the delay runs";
    harness.advance_clock(1000);
    right_down(100, 100);
    right_move(140, 120);
    right_up(140, 120);
    harness.advance_clock(1999);  // the second release started the delay again
    EXPECT_EQ(app.fCapturing, 1);
    harness.advance_clock(1);
    EXPECT_EQ(app.fCapturing, 0);
    EXPECT_EQ(captured(), crop(reference, {100, 100, 140, 120}));
}

// A frame too large for a picture (32767 x 32767 pixels is over the layer's bound, as memory
// running out would be): the user hears of it, and no picture is stored.
TEST_F(Selection, AFrameTooLargeForAPictureIsReported) {
    harness.call([] {
        app.wFixedWidth = 32767;
        app.wFixedHeight = 32767;
    });
    start(IDM_FIXEDRECT);
    right_down(100, 100);
    right_up(100, 100);
    auto box = harness.message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "The picture could not be made.  There may not be enough memory for it.");
    harness.answer_message_box(IDOK);
    EXPECT_FALSE(app.hbmCapture);
    EXPECT_EQ(app.fCapturing, 0);
}

TEST_F(Selection, ClosingDuringARubberBandDragLeavesNoBand) { close_during_a_drag(IDM_RECTANGLE); }
TEST_F(Selection, ClosingDuringAFixedFrameDragLeavesNoFrame) { close_during_a_drag(IDM_FIXEDRECT); }

}  // namespace
}  // namespace pictavo_test

