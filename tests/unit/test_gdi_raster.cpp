// The raster engine through the public API: every ternary raster operation against a bit-by-bit
// reference on random rectangles, clips and negative extents (both the fast and the general
// paths), monochrome <-> colour rules, StretchBlt, the screen DC, and the shape primitives.
#include <cstdlib>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "gdi/colour.h"
#include "gdi/gdi_state.h"
#include "scoped_system.h"
#include "test_gdi_support.h"

using gdi_test::MemoryDc;
using win16::PixelBuffer;
using win16::Rect;

namespace {

// One bit at a time: bit i of the code is the result for pattern, source, destination bits
// (i >> 2, i >> 1, i) & 1.
uint32_t reference_rop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // Only the 24 colour bits are worked out; the top byte of the result stays 0, as in the stored
    // pixels.
    uint32_t r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        // The index is pattern * 4 + source * 2 + destination. Code 0xCC has bits 2, 3, 6 and 7
        // set, which are the indexes whose source bit is 1, so it yields the source unchanged.
        unsigned index = (((p >> bit) & 1u) << 2) | (((s >> bit) & 1u) << 1) | ((d >> bit) & 1u);
        r |= ((code >> index) & 1u) << bit;
    }
    return r;
}

// Compares the results that differ only in the source bit; if each pair agrees, the source has no
// influence. For 0xCC the two sides are 0x33 and 0, so it needs a source. For 0xF0 both are 0x30,
// so it does not.
bool uses_source(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The pattern bit chooses between the high and low half of the code. 0x66 has equal halves and
// ignores the pattern, while 0x5A does not.
bool uses_pattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// The code sits in bits 16 to 23, and the low word, which the named operations also fill, is left
// 0. The blits must therefore choose the operation by the code alone.
DWORD rop_of(uint8_t code) { return static_cast<DWORD>(code) << 16; }

// Each of these nine codes gets ten of the first 90 rounds of the BitBlt test, because a random
// draw from 256 codes could miss some of them.
constexpr uint8_t kFastCodes[] = {0xCC, 0xF0, 0x5A, 0x66, 0x55, 0x00, 0xFF, 0x88, 0xEE};

// Call this only once a system exists: building one sets the switch from the environment and would
// undo an earlier call.
void set_generic(bool generic) { win16::gdi::state().generic_rops = generic; }

// Destination of the random tests: a window buffer seen through an origin and a clip smaller
// than the buffer, so that the buffer's border acts as guard pixels.
struct BufferTarget {
    // Members are initialised in the order declared, so the buffer, origin and clip must stay
    // ahead of the DC that is made from them.
    std::shared_ptr<PixelBuffer> buffer = std::make_shared<PixelBuffer>(70, 60);
    win16::Point origin{6, 9};
    // The clip is in buffer coordinates. It starts left of and above the origin, so logical x from
    // -2 and y from -4 can still be drawn on.
    Rect clip{4, 5, 61, 52};
    HDC dc = win16::gdi::create_buffer_dc(buffer, origin, clip, HWND());
    // The destructor body runs before the members are destroyed, so the DC goes while the target
    // still holds the buffer.
    ~BufferTarget() { DeleteDC(dc); }
};

// The parameter is the value given to set_generic: false for the fast paths, true for the general
// one.
class RandomBlits : public ::testing::TestWithParam<bool> {
protected:
    win16::testing::ScopedSystem system{320, 240};
};

TEST_P(RandomBlits, BitBltMatchesTheReferenceAndLeavesGuardPixels) {
    set_generic(GetParam());
    // The fixed seed makes every run draw the same cases, so a failing round number can be
    // reproduced.
    std::mt19937 rng(1234);
    BufferTarget target;
    MemoryDc source(37, 29);
    gdi_test::fill_random(source.pixels(), rng);
    for (int round = 0; round < 600; ++round) {
        gdi_test::fill_random(*target.buffer, rng);
        uint8_t code = round < 90 ? kFastCodes[round % 9] : static_cast<uint8_t>(rng());
        uint32_t brush_rgb = rng() & 0xFFFFFF;
        HBRUSH brush = CreateSolidBrush(win16::gdi::colorref_from_pixel(brush_rgb));
        HGDIOBJ old_brush = SelectObject(target.dc, brush);
        // Positions and sizes reach past the buffer on every side, and widths and heights run from
        // -40 to 40 with zero included. The cast comes before the subtraction because the
        // generator's values are unsigned.
        int x = static_cast<int>(rng() % 90) - 20, y = static_cast<int>(rng() % 80) - 20;
        int w = static_cast<int>(rng() % 81) - 40, h = static_cast<int>(rng() % 81) - 40;
        int xs = static_cast<int>(rng() % 50) - 10, ys = static_cast<int>(rng() % 40) - 10;

        // The expected picture starts as a copy of the whole buffer, so pixels outside the clip
        // are compared too and any stray write shows up.
        PixelBuffer expected = *target.buffer;
        // A negative extent covers the pixels before the start point: x 10 with width -4 means
        // columns 6 to 9. The source rectangle has the same signed size and is moved the same way,
        // so BitBlt never mirrors.
        Rect d{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
        int sx0 = std::min(xs, xs + w), sy0 = std::min(ys, ys + h);
        for (int ly = d.top; ly < d.bottom; ++ly)
            for (int lx = d.left; lx < d.right; ++lx) {
                int bx = lx + target.origin.x, by = ly + target.origin.y;
                if (!target.clip.contains({bx, by})) continue;
                int sx = sx0 + (lx - d.left), sy = sy0 + (ly - d.top);
                uint32_t s = 0;
                if (uses_source(code)) {
                    // Where the source rectangle leaves the bitmap, the destination pixel keeps
                    // its value. This holds only for codes that read the source; the others paint
                    // the whole rectangle.
                    if (sx < 0 || sy < 0 || sx >= 37 || sy >= 29) continue;
                    s = source.pixels().row(sy)[sx];
                }
                uint32_t& px = expected.row(by)[bx];
                // The old pixel is the destination operand, so it has to be read before it is
                // replaced.
                px = reference_rop(code, brush_rgb, s, px);
            }
        // Success is expected even when the rectangle is empty or entirely clipped away.
        ASSERT_TRUE(BitBlt(target.dc, x, y, w, h, source.dc(), xs, ys, rop_of(code)));
        ASSERT_EQ(gdi_test::first_difference(*target.buffer, expected), "")
            << "round " << round << " code " << int(code) << " at " << x << "," << y << " " << w << "x" << h;
        // The brush must be out of the DC before it is deleted, or the deletion would be refused
        // in every round.
        SelectObject(target.dc, old_brush);
        DeleteObject(brush);
    }
}

TEST_P(RandomBlits, StretchBltMatchesNearestPixelReference) {
    set_generic(GetParam());
    std::mt19937 rng(99);
    BufferTarget target;
    MemoryDc source(23, 17);
    gdi_test::fill_random(source.pixels(), rng);
    for (int round = 0; round < 400; ++round) {
        gdi_test::fill_random(*target.buffer, rng);
        // A third of the rounds use 0xCC, a third 0x66 and the rest a random code.
        uint8_t code = round % 3 == 0 ? 0xCC : round % 3 == 1 ? 0x66 : static_cast<uint8_t>(rng());
        int x = static_cast<int>(rng() % 80) - 15, y = static_cast<int>(rng() % 70) - 15;
        int w = static_cast<int>(rng() % 101) - 50, h = static_cast<int>(rng() % 101) - 50;
        int xs = static_cast<int>(rng() % 30) - 4, ys = static_cast<int>(rng() % 24) - 4;
        int ws = static_cast<int>(rng() % 41) - 20, hs = static_cast<int>(rng() % 41) - 20;
        // Codes without a source, or with a pattern, are replaced by 0xCC. No brush is selected
        // here, so the white pattern passed to the reference below must have no influence.
        if (!uses_source(code) || uses_pattern(code)) code = 0xCC;

        PixelBuffer expected = *target.buffer;
        Rect d{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
        Rect s{std::min(xs, xs + ws), std::min(ys, ys + hs), std::max(xs, xs + ws), std::max(ys, ys + hs)};
        // Only opposite signs mirror an axis. With both extents negative the two reversals cancel
        // and the picture stays upright.
        bool mirror_x = (w < 0) != (ws < 0), mirror_y = (h < 0) != (hs < 0);
        // An empty source rectangle must draw nothing. Without this test fx would be 0 and the
        // reference would copy the pixel at the rectangle's left edge.
        if (!d.empty() && !s.empty())
            for (int ly = d.top; ly < d.bottom; ++ly)
                for (int lx = d.left; lx < d.right; ++lx) {
                    int bx = lx + target.origin.x, by = ly + target.origin.y;
                    if (!target.clip.contains({bx, by})) continue;
                    // Samples at the centre of the destination pixel. Shrinking 4 columns to 2
                    // gives 0.5 * 4 / 2 = 1 and 1.5 * 4 / 2 = 3, so columns 1 and 3 are taken, not
                    // 0 and 2.
                    int fx = static_cast<int>((lx - d.left + 0.5) * s.width() / d.width());
                    int fy = static_cast<int>((ly - d.top + 0.5) * s.height() / d.height());
                    // Mirroring counts back from the last column, which is right - 1 because the
                    // right edge is exclusive.
                    int sx = mirror_x ? s.right - 1 - fx : s.left + fx;
                    int sy = mirror_y ? s.bottom - 1 - fy : s.top + fy;
                    if (sx < 0 || sy < 0 || sx >= 23 || sy >= 17) continue;
                    uint32_t& px = expected.row(by)[bx];
                    px = reference_rop(code, 0xFFFFFF, source.pixels().row(sy)[sx], px);
                }
        ASSERT_TRUE(StretchBlt(target.dc, x, y, w, h, source.dc(), xs, ys, ws, hs, rop_of(code)));
        ASSERT_EQ(gdi_test::first_difference(*target.buffer, expected), "")
            << "round " << round << " dst " << x << "," << y << " " << w << "x" << h << " src " << xs
            << "," << ys << " " << ws << "x" << hs;
    }
}

// Both runs draw from the same seeds, so the fast and the general path are checked on identical
// cases.
INSTANTIATE_TEST_SUITE_P(FastAndGeneral, RandomBlits, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "General" : "Fast"; });

TEST(RasterEngine, EnvironmentSwitchSelectsTheGeneralPath) {
    // The variable is read when a system is built. The inner block ends the first system before
    // the variable is removed, and a second system then shows the default.
    setenv("PICTAVO_GENERIC_ROPS", "1", 1);
    {
        win16::testing::ScopedSystem system(32, 32);
        EXPECT_TRUE(win16::gdi::state().generic_rops);
    }
    unsetenv("PICTAVO_GENERIC_ROPS");
    win16::testing::ScopedSystem system(32, 32);
    EXPECT_FALSE(win16::gdi::state().generic_rops);
}

TEST(RasterEngine, OverlappingCopyWithinOneBitmapUsesTheOriginalPixels) {
    win16::testing::ScopedSystem system(32, 32);
    std::mt19937 rng(5);
    MemoryDc dc(40, 40);
    gdi_test::fill_random(dc.pixels(), rng);
    PixelBuffer before = dc.pixels();
    // The first copy moves down and right, the second up and left. A copy made in place in one
    // fixed order would overwrite source pixels before reading them in one of the two directions.
    ASSERT_TRUE(BitBlt(dc.dc(), 3, 2, 30, 30, dc.dc(), 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(dc.dc(), 0, 0, 30, 30, dc.dc(), 5, 6, SRCCOPY));
    PixelBuffer expected = before;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) expected.row(y + 2)[x + 3] = before.row(y)[x];
    // The second copy reads the result of the first, so the reference needs a snapshot; reading
    // and writing the same buffer here would repeat the very overlap under test.
    PixelBuffer middle = expected;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) expected.row(y)[x] = middle.row(y + 6)[x + 5];
    EXPECT_EQ(gdi_test::first_difference(dc.pixels(), expected), "");
}

TEST(MonoColour, MonochromeSourceTakesTheDestinationTextAndBackgroundColours) {
    win16::testing::ScopedSystem system(32, 32);
    MemoryDc mono(16, 1, true);
    const uint8_t bits[2] = {0xA5, 0x0F};
    ASSERT_EQ(SetBitmapBits(mono.bitmap(), 2, bits), 2);
    MemoryDc colour(16, 1);
    SetTextColor(colour.dc(), RGB(255, 0, 0));
    SetBkColor(colour.dc(), RGB(0, 0, 255));
    SetTextColor(mono.dc(), RGB(0, 255, 0));  // the source's colours play no part
    ASSERT_TRUE(BitBlt(colour.dc(), 0, 0, 16, 1, mono.dc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 16; ++x) {
        // The leftmost pixel is the top bit of its byte. 0xA5 starts 1, 0, so pixel 0 takes the
        // background colour, blue, and pixel 1 the text colour, red.
        bool one = (bits[x / 8] >> (7 - x % 8)) & 1;
        EXPECT_EQ(colour.pixels().row(0)[x], one ? 0x0000FFu : 0xFF0000u) << x;
    }
}

TEST(MonoColour, ColourSourceBecomesWhiteWhereItHasTheSourceBackgroundColour) {
    win16::testing::ScopedSystem system(32, 32);
    MemoryDc colour(4, 1);
    uint32_t* row = colour.pixels().row(0);
    row[0] = 0x00FF00; row[1] = 0xFFFFFF; row[2] = 0x00FF00; row[3] = 0x000000;
    // The source's background is the green of pixels 0 and 2. The match is by equality, not
    // brightness, so the white pixel 1 turns black.
    SetBkColor(colour.dc(), RGB(0, 255, 0));
    MemoryDc mono(4, 1, true);
    SetBkColor(mono.dc(), RGB(255, 255, 255));  // the destination's background plays no part
    ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY));
    const uint32_t expected[4] = {0xFFFFFF, 0, 0xFFFFFF, 0};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mono.pixels().row(0)[x], expected[x]) << x;
}

TEST(MonoColour, BrushesAndTextColoursOnMonochromeBecomeBlackOrWhite) {
    win16::testing::ScopedSystem system(32, 32);
    MemoryDc mono(4, 2, true);
    HBRUSH light = CreateSolidBrush(RGB(200, 200, 200)), dark = CreateSolidBrush(RGB(90, 20, 40));
    RECT top{0, 0, 4, 1}, bottom{0, 1, 4, 2};
    FillRect(mono.dc(), &top, light);
    FillRect(mono.dc(), &bottom, dark);
    EXPECT_EQ(mono.pixels().row(0)[0], 0xFFFFFFu);
    EXPECT_EQ(mono.pixels().row(1)[0], 0u);
    // SetPixel returns the colour actually stored, which on a monochrome bitmap is white and not
    // the yellow asked for.
    EXPECT_EQ(SetPixel(mono.dc(), 1, 1, RGB(250, 240, 10)), RGB(255, 255, 255));
    DeleteObject(light);
    DeleteObject(dark);
}

TEST(Stretch, GrowsShrinksAndMirrorsByNearestPixel) {
    win16::testing::ScopedSystem system(32, 32);
    MemoryDc source(4, 2);
    // Pixels are numbered 1 to 4 in the first row and 5 to 8 in the second, so each expected value
    // names the source pixel it came from.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) source.pixels().row(y)[x] = static_cast<uint32_t>(y * 4 + x + 1);
    struct Case {
        const char* name;
        int x, y, w, h, xs, ys, ws, hs;
        std::vector<uint32_t> row0;  // the destination's first row, 8 pixels
    };
    // In the shrinking case the row centre is 0.5 * 2 / 1 = 1, so the second row is read, and
    // columns 1 and 3 give 6 and 8. In the last case the source covers columns 2 to 5, of which
    // only 2 and 3 exist; they give 3, 3, 4, 4 and the rest is not drawn.
    const Case cases[] = {
        {"grow x2", 0, 0, 8, 4, 0, 0, 4, 2, {1, 1, 2, 2, 3, 3, 4, 4}},
        {"shrink to half: pixel centres", 0, 0, 2, 1, 0, 0, 4, 2, {6, 8, 0, 0, 0, 0, 0, 0}},
        {"mirror by destination", 4, 0, -4, 2, 0, 0, 4, 2, {4, 3, 2, 1, 0, 0, 0, 0}},
        {"mirror by source", 0, 0, 4, 2, 4, 0, -4, 2, {4, 3, 2, 1, 0, 0, 0, 0}},
        {"both negative: upright", 4, 0, -4, 2, 4, 0, -4, 2, {1, 2, 3, 4, 0, 0, 0, 0}},
        {"flip vertically", 0, 2, 4, -2, 0, 0, 4, 2, {5, 6, 7, 8, 0, 0, 0, 0}},
        {"source partly outside", 0, 0, 8, 1, 2, 0, 4, 1, {3, 3, 4, 4, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new bitmap for each case keeps the pixels that the stretch does not reach at 0, as the
        // expected rows assume.
        MemoryDc dest(8, 4);
        ASSERT_TRUE(StretchBlt(dest.dc(), c.x, c.y, c.w, c.h, source.dc(), c.xs, c.ys, c.ws, c.hs, SRCCOPY));
        std::vector<uint32_t> row0(dest.pixels().row(0), dest.pixels().row(0) + 8);
        EXPECT_EQ(row0, c.row0) << c.name;
    }
}

TEST(ScreenDc, PatInvertTwiceRestoresTheScreenAndTouchesOnlyItsRectangle) {
    win16::testing::ScopedSystem system(64, 48);
    std::mt19937 rng(7);
    std::vector<uint32_t> screen(64 * 48);
    for (auto& p : screen) p = rng() & 0xFFFFFF;
    system.desktop().write_screen(Rect{0, 0, 64, 48}, screen.data());
    HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(hdc);
    // No brush has been selected, so the DC's initial white one is used, and the exclusive or with
    // white flips all 24 bits.
    ASSERT_TRUE(PatBlt(hdc, 50, 40, 30, -10, PATINVERT));  // rows 30..39, off the right edge
    // This is a reference to the live framebuffer, so the comparison after the second PatBlt sees
    // the new contents.
    const auto& fb = system.desktop().framebuffer();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 50 && y >= 30 && y < 40;
            ASSERT_EQ(fb[y * 64 + x], inside ? screen[y * 64 + x] ^ 0xFFFFFF : screen[y * 64 + x]) << x << "," << y;
        }
    ASSERT_TRUE(PatBlt(hdc, 50, 40, 30, -10, PATINVERT));
    EXPECT_EQ(fb, screen);
    DeleteDC(hdc);
}

TEST(ScreenDc, SelectionOutlineWithNegativeExtentsInvertsTheEdgesOnce) {
    win16::testing::ScopedSystem system(40, 30);
    std::vector<uint32_t> white(40 * 30, 0xFFFFFF);
    system.desktop().write_screen(Rect{0, 0, 40, 30}, white.data());
    // The lower-case name shows that the device name is matched without regard to case.
    HDC hdc = CreateDC("display", nullptr, nullptr, nullptr);
    int left = 5, top = 4, right = 25, bottom = 20;
    PatBlt(hdc, left, top, right - left, 1, DSTINVERT);
    // Starting at row 20 with height 4 - 20 = -16 covers rows 4 to 19. The last edge does the same
    // across: from column 25 with width -20 it covers columns 5 to 24.
    PatBlt(hdc, left, bottom, 1, top - bottom, DSTINVERT);
    PatBlt(hdc, right - 1, top, 1, bottom - top, DSTINVERT);
    PatBlt(hdc, right, bottom - 1, left - right, 1, DSTINVERT);
    const auto& fb = system.desktop().framebuffer();
    // Inverted white is 0, so counting zeros counts the pixels inverted an odd number of times: 72
    // pixels drawn, less 2 for each of the 4 corners, is 64.
    int inverted = 0;
    for (uint32_t p : fb) inverted += p == 0;
    // The four edges of a 20x16 rectangle; each corner is covered twice and comes back.
    EXPECT_EQ(inverted, 2 * 20 + 2 * 16 - 8);
    EXPECT_EQ(fb[top * 40 + left + 1], 0u);
    EXPECT_EQ(fb[(bottom - 1) * 40 + left], 0xFFFFFFu);
    EXPECT_EQ(fb[(top + 1) * 40 + left], 0u);
    EXPECT_EQ(fb[(top + 1) * 40 + right - 1], 0u);
    EXPECT_EQ(fb[(top + 1) * 40 + right], 0xFFFFFFu);
    DeleteDC(hdc);
}

TEST(ScreenDc, BlitsFromTheScreenReadWhatItShows) {
    win16::testing::ScopedSystem system(64, 48);
    std::mt19937 rng(8);
    std::vector<uint32_t> screen(64 * 48);
    for (auto& p : screen) p = rng() & 0xFFFFFF;
    system.desktop().write_screen(Rect{0, 0, 64, 48}, screen.data());
    HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    MemoryDc copy(20, 10);
    // Columns 50 to 63 exist on the screen, which fills 14 columns of the copy. The remaining six
    // have no source and keep their 0.
    ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 20, 10, hdc, 50, 5, SRCCOPY));  // 6 columns off screen
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 14; ++x) ASSERT_EQ(copy.pixels().row(y)[x], screen[(y + 5) * 64 + 50 + x]);
    EXPECT_EQ(copy.pixels().row(0)[15], 0u);  // left alone
    // Pixels hold red in the high byte and a COLORREF holds it in the low byte, so the value has
    // to be converted before comparing.
    EXPECT_EQ(GetPixel(hdc, 3, 4), win16::gdi::colorref_from_pixel(screen[4 * 64 + 3]));
    // Column 64 is the first one off the screen.
    EXPECT_EQ(GetPixel(hdc, 64, 4), 0xFFFFFFFFu);
    DeleteDC(hdc);
}

TEST(Shapes, LinesLeaveOutTheEndPointAndFollowTheBinaryRasterOperation) {
    win16::testing::ScopedSystem system(32, 32);
    MemoryDc dc(12, 12);
    // The background must be white for the black lines of the default pen to show.
    std::fill(dc.pixels().pixels.begin(), dc.pixels().pixels.end(), 0xFFFFFF);
    MoveTo(dc.dc(), 2, 3);
    ASSERT_TRUE(LineTo(dc.dc(), 9, 3));
    for (int x = 0; x < 12; ++x) EXPECT_EQ(dc.pixels().row(3)[x], x >= 2 && x < 9 ? 0u : 0xFFFFFFu) << x;
    // LineTo moves the position to its end point although that pixel is not drawn. MoveTo returns
    // the old position, x in the low word and y in the high word.
    EXPECT_EQ(MoveTo(dc.dc(), 0, 0), static_cast<DWORD>(MAKELONG(9, 3)));
    LineTo(dc.dc(), 5, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dc.pixels().row(i)[i], 0u);
    EXPECT_EQ(dc.pixels().row(5)[5], 0xFFFFFFu);

    PixelBuffer before = dc.pixels();
    // R2_NOT ignores the pen colour and inverts what is there. Drawing a line twice restores the
    // picture only if each pass touches the same pixels, each of them once.
    EXPECT_EQ(SetROP2(dc.dc(), R2_NOT), R2_COPYPEN);
    MoveTo(dc.dc(), 0, 8);
    LineTo(dc.dc(), 11, 10);
    // Guards the check below, which would also pass if the line drew nothing at all.
    EXPECT_NE(gdi_test::first_difference(dc.pixels(), before), "");
    MoveTo(dc.dc(), 0, 8);
    LineTo(dc.dc(), 11, 10);
    EXPECT_EQ(gdi_test::first_difference(dc.pixels(), before), "");
}

TEST(Shapes, RectangleFillRectFrameRectAndInvertRect) {
    win16::testing::ScopedSystem system(32, 32);
    MemoryDc dc(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc.dc(), red);
    // The corners are put in order first, giving 1 to 6 with 6 exclusive, so the outline lies on
    // rows and columns 1 and 5.
    ASSERT_TRUE(Rectangle(dc.dc(), 6, 6, 1, 1));  // corners in any order
    // A reference, so the later checks see each new shape as it is drawn.
    const auto& p = dc.pixels();
    EXPECT_EQ(p.row(1)[1], 0u);          // black pen outline
    EXPECT_EQ(p.row(5)[5], 0u);
    EXPECT_EQ(p.row(2)[2], 0xFF0000u);   // brush inside
    EXPECT_EQ(p.row(4)[4], 0xFF0000u);
    EXPECT_EQ(p.row(6)[6], 0u);          // right and bottom exclusive: untouched black
    SelectObject(dc.dc(), GetStockObject(NULL_PEN));
    SelectObject(dc.dc(), GetStockObject(WHITE_BRUSH));
    // With a pen this would cover columns 0 to 2 and rows 7 to 9. The null pen drops the last of
    // each, so column 2 and row 9 stay black.
    Rectangle(dc.dc(), 0, 7, 3, 10);     // null pen: a pixel smaller
    EXPECT_EQ(p.row(7)[0], 0xFFFFFFu);
    EXPECT_EQ(p.row(8)[1], 0xFFFFFFu);
    EXPECT_EQ(p.row(9)[1], 0u);
    EXPECT_EQ(p.row(8)[2], 0u);

    RECT r{7, 0, 10, 3};
    // The frame is one pixel wide, so in this 3 x 3 rectangle only the middle pixel, column 8 of
    // row 1, is left alone.
    FrameRect(dc.dc(), &r, red);
    EXPECT_EQ(p.row(0)[7], 0xFF0000u);
    EXPECT_EQ(p.row(1)[8], 0u);
    EXPECT_EQ(p.row(2)[9], 0xFF0000u);
    // Inverts the frame and its middle alike: red 0xFF0000 becomes 0x00FFFF, and black becomes
    // white.
    InvertRect(dc.dc(), &r);
    EXPECT_EQ(p.row(1)[8], 0xFFFFFFu);
    EXPECT_EQ(p.row(0)[7], 0x00FFFFu);
    SelectObject(dc.dc(), old);
    SelectObject(dc.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

TEST(BufferDc, DrawingMarksTheChangedPartOfTheBufferDirty) {
    win16::testing::ScopedSystem system(32, 32);
    auto buffer = std::make_shared<PixelBuffer>(50, 40);
    HDC hdc = win16::gdi::create_buffer_dc(buffer, {10, 5}, Rect{10, 5, 40, 30}, HWND());
    RECT r{-5, 2, 8, 6};
    FillRect(hdc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // The rectangle lands on buffer columns 5 to 18 and rows 7 to 11, and the clip cuts the left
    // side to 10. The dirty area is what was drawn, not what was asked for, and is in buffer
    // coordinates.
    EXPECT_EQ(buffer->dirty, (Rect{10, 7, 18, 11}));
    EXPECT_EQ(buffer->row(7)[9], 0u);  // outside the clip
    EXPECT_EQ(buffer->row(7)[10], 0xFFFFFFu);
    EXPECT_EQ(SetPixel(hdc, 30, 0, RGB(1, 2, 3)), 0xFFFFFFFFu);  // device 40,5: outside
    DeleteDC(hdc);
}

}  // namespace

// A screen the driver cannot read (a desktop that gives no screenshot): every way of reading it
// fails, whether the blit reads straight into the bitmap's rows or through a copy, and leaves
// the destination as it was; GetPixel says it has no colour. With reads working again, they work.
TEST(ScreenDc, AnUnreadableScreenFailsEveryReadAndLeavesTheDestinationAlone) {
    win16::testing::ScopedSystem system(64, 48);
    // A screen that is not black makes any pixel that slips through visible, since the destination
    // starts at 0.
    std::vector<uint32_t> grey(64 * 48, 0x808080);
    system.desktop().write_screen(Rect{0, 0, 64, 48}, grey.data());
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    gdi_test::MemoryDc memory(32, 16);
    // The reads are kept as functions so that the same four can run twice, first with the screen
    // failing and then with it working.
    const struct {
        const char* name;
        std::function<BOOL()> read;
    } reads[] = {
        {"whole rows, straight into the bitmap", [&] { return BitBlt(memory.dc(), 0, 0, 32, 16, screen, 4, 4, SRCCOPY); }},
        {"part of the rows, through a copy", [&] { return BitBlt(memory.dc(), 8, 2, 10, 10, screen, 4, 4, SRCCOPY); }},
        {"a raster operation on the source", [&] { return BitBlt(memory.dc(), 0, 0, 32, 16, screen, 4, 4, SRCINVERT); }},
        {"stretched", [&] { return StretchBlt(memory.dc(), 0, 0, 32, 16, screen, 0, 0, 16, 8, SRCCOPY); }},
    };
    system.desktop().fail_screen_reads("The desktop portal refused the screenshot.");
    for (const auto& r : reads) {
        EXPECT_FALSE(r.read()) << r.name;
        // Checks the whole bitmap after each attempt, so a read that fails after copying some rows
        // would be caught.
        for (uint32_t p : memory.pixels().pixels) ASSERT_EQ(p, 0u) << r.name;
    }
    EXPECT_EQ(GetPixel(screen, 5, 5), COLORREF(0xFFFFFFFF)) << "the platform's CLR_INVALID";
    char reason[64];
    // The result is the length of the text without its terminator. With room for 8 bytes it is 7,
    // and the shortened text is still terminated.
    EXPECT_EQ(GetScreenReadFailure(reason, sizeof reason), 42);
    EXPECT_STREQ(reason, "The desktop portal refused the screenshot.");
    EXPECT_EQ(GetScreenReadFailure(reason, 8), 7) << "cut to the buffer";
    EXPECT_STREQ(reason, "The des");

    system.desktop().fail_screen_reads("");
    for (const auto& r : reads) EXPECT_TRUE(r.read()) << r.name;
    EXPECT_EQ(GetPixel(screen, 5, 5), RGB(128, 128, 128));
    // The stored reason is gone once reads succeed, so an old failure is not reported again.
    EXPECT_EQ(GetScreenReadFailure(reason, sizeof reason), 0);
    DeleteDC(screen);
}
