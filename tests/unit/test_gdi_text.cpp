// Text: monochrome glyphs that invert exactly, stable extents, DrawText's layout and '&'
// prefixes, background modes, Windows-1252 input, and a missing font file.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "gdi/colour.h"
#include "gdi/gdi_state.h"
#include "gdi/text_render.h"
#include "scoped_system.h"
#include "test_gdi_support.h"

using gdi_test::MemoryDc;
using win16::PixelBuffer;
using win16::Rect;

namespace {

// Pixels of a white 200x40 memory DC after draw.
template <class Draw>
PixelBuffer rendered(Draw draw, int width = 200, int height = 40) {
    MemoryDc dc(width, height);
    // White paper lets ink_of and the comparisons tell drawn pixels from untouched ones.
    std::fill(dc.pixels().pixels.begin(), dc.pixels().pixels.end(), 0xFFFFFF);
    // Only the letters themselves are drawn unless the callback changes the mode, as the opaque
    // test does.
    SetBkMode(dc.dc(), TRANSPARENT);
    draw(dc.dc());
    // Returned by value, so the pixels are copied before the DC and its bitmap go.
    return dc.pixels();
}

// Bounding box of the pixels that differ from the background, with right and bottom exclusive: a
// single pixel at (3,4) gives {3,4,4,5}. It relies on unite ignoring the empty starting rectangle,
// and a blank picture leaves the result empty.
Rect ink_of(const PixelBuffer& p, uint32_t background = 0xFFFFFF) {
    Rect ink;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.row(y)[x] != background) ink = win16::unite(ink, Rect{x, y, x + 1, y + 1});
    return ink;
}

// Each test gets its own system with a 120x80 desktop; the tests repeat those numbers when they
// index the framebuffer.
class Text : public ::testing::Test {
protected:
    win16::testing::ScopedSystem system{120, 80};
};

// Draws white letters on black into a monochrome bitmap and XORs that onto a random screen. Black
// leaves a screen pixel alone and white inverts it, so a second identical blit has to bring the
// first picture back.
TEST_F(Text, LabelBlittedTwiceWithSrcInvertRestoresTheScreen) {
    std::mt19937 rng(4);
    std::vector<uint32_t> screen(120 * 80);
    for (auto& p : screen) p = rng() & 0xFFFFFF;
    system.desktop().write_screen(Rect{0, 0, 120, 80}, screen.data());
    HDC hdc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const char* label = "120x45";
    DWORD extent = GetTextExtent(hdc, label, 6);
    // The extent packs the width in the low word and the height in the high word; the bitmap is
    // made exactly that big.
    int w = LOWORD(extent), h = HIWORD(extent);
    ASSERT_GT(w, 0);
    HDC memory = CreateCompatibleDC(hdc);
    SetTextColor(memory, RGB(255, 255, 255));
    SetBkColor(memory, RGB(0, 0, 0));
    HBITMAP bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(ExtTextOut(memory, 0, 0, 0, nullptr, label, 6, nullptr));
    const PixelBuffer& bits = *win16::gdi::bitmap_pixels(bitmap);
    int letters = 0;
    for (uint32_t p : bits.pixels) letters += p == 0xFFFFFF;
    // Without this, a bitmap with no letters would pass the rest of the test by changing nothing.
    ASSERT_GT(letters, 10);

    BitBlt(hdc, 30, 20, w, h, memory, 0, 0, SRCINVERT);
    const auto& fb = system.desktop().framebuffer();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            // The range checks come first, so the bitmap is only read inside its own area; screen
            // pixel (30,20) reads bitmap pixel (0,0).
            bool letter = x >= 30 && y >= 20 && x < 30 + w && y < 20 + h && bits.row(y - 20)[x - 30] != 0;
            // Under a letter 0x123456 becomes 0x123456 ^ 0xFFFFFF = 0xEDCBA9.
            ASSERT_EQ(fb[y * 120 + x], letter ? screen[y * 120 + x] ^ 0xFFFFFF : screen[y * 120 + x]);
        }
    BitBlt(hdc, 30, 20, w, h, memory, 0, 0, SRCINVERT);
    // fb has to refer to the live framebuffer here, since it was taken before the second blit.
    EXPECT_EQ(fb, screen);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(hdc);
}

TEST_F(Text, ExtentsArePositiveStableAndAddUp) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    MemoryDc memory(4, 4);
    DWORD first = GetTextExtent(screen, "Capture", 7);
    EXPECT_GT(LOWORD(first), 20);
    EXPECT_EQ(HIWORD(first), 16);  // the System font's cell
    EXPECT_EQ(GetTextExtent(screen, "Capture", 7), first);
    // A memory DC must measure like the screen, or a bitmap sized from one would not fit text
    // drawn through the other.
    EXPECT_EQ(GetTextExtent(memory.dc(), "Capture", 7), first);
    // Widths are plain sums of the characters' advances, with no kerning between a pair.
    EXPECT_EQ(LOWORD(GetTextExtent(screen, "ab", 2)),
              LOWORD(GetTextExtent(screen, "a", 1)) + LOWORD(GetTextExtent(screen, "b", 1)));
    EXPECT_EQ(LOWORD(GetTextExtent(screen, "", 0)), 0);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(screen, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmWeight, 700);
    EXPECT_GT(tm.tmAveCharWidth, 4);

    HFONT helv = win16::gdi::create_font("Helv", 13, false);
    HGDIOBJ old = SelectObject(screen, helv);
    DWORD small = GetTextExtent(screen, "Capture", 7);
    // The height passed to create_font comes back as the cell height.
    EXPECT_EQ(HIWORD(small), 13);
    EXPECT_LT(LOWORD(small), LOWORD(first));
    // The font must be out of the DC before it is deleted.
    SelectObject(screen, old);
    DeleteObject(helv);
    DeleteDC(screen);
}

// First checks that the letters stay within the measured extent, then uses that picture as the
// mask for predicting every pixel of the opaque version.
TEST_F(Text, InkStaysInsideTheCellAndOpaqueModeFillsIt) {
    const char* text = "Hello, Win";
    PixelBuffer transparent = rendered([&](HDC dc) { TextOut(dc, 10, 5, text, 10); });
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    DWORD extent = GetTextExtent(screen, text, 10);
    DeleteDC(screen);
    Rect cell{10, 5, 10 + LOWORD(extent), 5 + HIWORD(extent)};
    Rect ink = ink_of(transparent);
    // An empty ink rectangle would make the containment check below meaningless.
    ASSERT_FALSE(ink.empty());
    // The intersection equals the ink only when the ink lies wholly inside the cell.
    EXPECT_EQ(win16::intersect(ink, cell), ink);

    PixelBuffer opaque = rendered([&](HDC dc) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(0, 0, 255));
        SetTextColor(dc, RGB(255, 0, 0));
        TextOut(dc, 10, 5, text, 10);
    });
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t p = opaque.row(y)[x];
            bool in_cell = cell.contains({x, y});
            // White outside the cell, red where the transparent run left a black pixel, blue
            // elsewhere in the cell. Blended edge pixels would match none of these. Buffers hold
            // 0x00RRGGBB, so RGB(255, 0, 0) reads back as 0xFF0000.
            uint32_t expected = !in_cell ? 0xFFFFFFu : transparent.row(y)[x] == 0 ? 0xFF0000u : 0x0000FFu;
            ASSERT_EQ(p, expected) << x << "," << y;
        }
}

// The text starts at (0,0), above and left of the box, so the clip has to cut it there while the
// opaque fill must reach all four edges.
TEST_F(Text, ExtTextOutOpaqueAndClippedRectangles) {
    PixelBuffer p = rendered([](HDC dc) {
        SetBkColor(dc, RGB(0, 255, 0));
        RECT box{5, 5, 60, 30};
        ExtTextOut(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWWWWWWWW", 12, nullptr);
    });
    Rect ink = ink_of(p);
    EXPECT_EQ(ink, (Rect{5, 5, 60, 30}));
    // The box's last pixel. The text's 16-pixel cell ends at row 15, so only the fill can have
    // coloured row 29.
    EXPECT_EQ(p.row(29)[59], 0x00FF00u);
    // A spacing array places each character.
    int dx[3] = {30, 30, 30};
    // Advances of 30 put the letters at x = 0, 30 and 60, so columns 30 to 59 must match one "i"
    // drawn at 30.
    PixelBuffer spaced = rendered([&](HDC dc) { ExtTextOut(dc, 0, 0, 0, nullptr, "iii", 3, dx); });
    PixelBuffer single = rendered([&](HDC dc) { TextOut(dc, 30, 0, "i", 1); });
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 60; ++x) EXPECT_EQ(spaced.row(y)[x], single.row(y)[x]);
}

TEST_F(Text, DrawTextPrefixesUnderlineTheNextCharacter) {
    // As large as the rendered picture, so the rectangle itself cuts nothing off.
    RECT r{0, 0, 200, 40};
    PixelBuffer plain = rendered([&](HDC dc) { DrawText(dc, "File", -1, &r, DT_SINGLELINE); });
    PixelBuffer prefixed = rendered([&](HDC dc) { DrawText(dc, "&File", -1, &r, DT_SINGLELINE); });
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    int f_width = LOWORD(GetTextExtent(screen, "F", 1));
    // The only difference: one row under the F, as wide as the F.
    Rect diff;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (plain.row(y)[x] != prefixed.row(y)[x]) diff = win16::unite(diff, Rect{x, y, x + 1, y + 1});
    // One row means the ampersand took no space; had it shifted the text, the letters would differ
    // as well.
    EXPECT_EQ(diff.height(), 1);
    EXPECT_EQ(diff.left, 0);
    EXPECT_EQ(diff.width(), f_width);

    // A doubled ampersand draws one plain "&" without an underline, the same as a single one under
    // DT_NOPREFIX.
    PixelBuffer doubled = rendered([&](HDC dc) { DrawText(dc, "A&&B", -1, &r, DT_SINGLELINE); });
    PixelBuffer literal = rendered([&](HDC dc) { DrawText(dc, "A&B", -1, &r, DT_SINGLELINE | DT_NOPREFIX); });
    EXPECT_EQ(gdi_test::first_difference(doubled, literal), "");
    PixelBuffer textout = rendered([&](HDC dc) { TextOut(dc, 0, 0, "A&B", 3); });
    EXPECT_EQ(gdi_test::first_difference(literal, textout), "");

    // Starts as an empty rectangle away from the origin, to show that DT_CALCRECT measures from
    // left and top: bottom becomes 4 + 16 = 20. The width leaves the ampersand out.
    RECT calc{3, 4, 3, 4};
    EXPECT_EQ(DrawText(screen, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE), 16);
    EXPECT_EQ(calc.right - calc.left, LOWORD(GetTextExtent(screen, "File", 4)));
    EXPECT_EQ(calc.bottom, 4 + 16);
    // Reset because the call above changed the rectangle. With DT_NOPREFIX all five characters
    // count.
    calc = RECT{0, 0, 0, 0};
    DrawText(screen, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, LOWORD(GetTextExtent(screen, "&File", 5)));
    DeleteDC(screen);
}

// Alignment is checked by drawing the same word with TextOut at the computed place. For the
// 40-pixel rectangle and 16-pixel line, vertical centring starts at y = 12 and bottom alignment at
// y = 24.
TEST_F(Text, DrawTextAlignsAndWraps) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    int w = LOWORD(GetTextExtent(screen, "Zoom", 4));
    RECT r{0, 0, 200, 40};
    struct Case { const char* name; UINT format; int x, y; };
    const Case cases[] = {
        {"right", DT_SINGLELINE | DT_RIGHT, 200 - w, 0},
        {"centre", DT_SINGLELINE | DT_CENTER, (200 - w) / 2, 0},
        {"vertical centre", DT_SINGLELINE | DT_VCENTER, 0, (40 - 16) / 2},
        {"bottom", DT_SINGLELINE | DT_BOTTOM, 0, 40 - 16},
    };
    for (const Case& c : cases) {
        PixelBuffer drawn = rendered([&](HDC dc) { DrawText(dc, "Zoom", 4, &r, c.format); });
        PixelBuffer expected = rendered([&](HDC dc) { TextOut(dc, c.x, c.y, "Zoom", 4); });
        EXPECT_EQ(gdi_test::first_difference(drawn, expected), "") << c.name;
    }
    // Two pixels wider than one word, so each word takes its own line: 3 * 16 = 48.
    RECT narrow{0, 0, static_cast<int16_t>(w + 2), 100};
    EXPECT_EQ(DrawText(screen, "Zoom Zoom Zoom", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 48);
    // The right edge shrinks from w + 2 to the widest line, without counting the space at the
    // break.
    EXPECT_EQ(narrow.right, w);
    RECT lines{0, 0, 200, 100};
    // A carriage return with line feed is one break and so is a lone line feed, which makes three
    // lines; DT_SINGLELINE ignores both kinds.
    EXPECT_EQ(DrawText(screen, "a\r\nb\nc", -1, &lines, DT_CALCRECT), 48);
    EXPECT_EQ(DrawText(screen, "a\r\nb\nc", -1, &lines, DT_CALCRECT | DT_SINGLELINE), 16);

    int avg = [&] { TEXTMETRIC tm; GetTextMetrics(screen, &tm); return tm.tmAveCharWidth; }();
    PixelBuffer tabbed = rendered([&](HDC dc) { DrawText(dc, "\tZ", 2, &r, DT_SINGLELINE | DT_EXPANDTABS); });
    // A tab stop is eight average character widths, so with an average of 7 the Z would start at
    // 56.
    PixelBuffer placed = rendered([&](HDC dc) { TextOut(dc, 8 * avg, 0, "Z", 1); });
    EXPECT_EQ(gdi_test::first_difference(tabbed, placed), "");

    // Half the word's width, so drawing must stop at the edge unless DT_NOCLIP is given.
    RECT clip{0, 0, static_cast<int16_t>(w / 2), 40};
    PixelBuffer clipped = rendered([&](HDC dc) { DrawText(dc, "Zoom", 4, &clip, DT_SINGLELINE); });
    EXPECT_LE(ink_of(clipped).right, w / 2);
    PixelBuffer unclipped = rendered([&](HDC dc) { DrawText(dc, "Zoom", 4, &clip, DT_SINGLELINE | DT_NOCLIP); });
    EXPECT_GT(ink_of(unclipped).right, w / 2);
    DeleteDC(screen);
}

// Neither colour is pure black or white, so each must be turned into one of the two values a
// monochrome bitmap can hold.
TEST_F(Text, MonochromeBitmapsGetBlackOrWhiteLetters) {
    MemoryDc mono(60, 16, true);
    SetTextColor(mono.dc(), RGB(250, 250, 0));  // light: white
    SetBkColor(mono.dc(), RGB(0, 0, 90));       // dark: black
    TextOut(mono.dc(), 0, 0, "Mono", 4);
    int white = 0;
    for (uint32_t p : mono.pixels().pixels) {
        ASSERT_TRUE(p == 0 || p == 0xFFFFFF);
        white += p != 0;
    }
    EXPECT_GT(white, 10);
}

// ASCII and 0xA0 upwards keep their value, while 0x80 to 0x9F need a table: 0x80 is the euro sign,
// 0x20AC. 0x81 has no character assigned and maps to itself.
TEST(TextEncoding, Windows1252BytesMapToTheirCharacters) {
    struct Case { uint8_t byte; char32_t expected; };
    const Case cases[] = {{0x41, U'A'}, {0x80, 0x20AC}, {0x85, 0x2026}, {0x93, 0x201C},
                          {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x81}, {0xA0, 0xA0}, {0xE9, 0xE9}};
    for (const Case& c : cases) EXPECT_EQ(win16::gdi::cp1252_to_unicode(c.byte), c.expected) << int(c.byte);
}

TEST(TextMissingFont, SaysSoOnceAndTextCallsStillReturn) {
    win16::testing::ScopedSystem system(40, 30);
    // Must come before any text is drawn or measured, because the font files are opened at first
    // use.
    win16::gdi::state().fonts = win16::gdi::FontLibrary("/nonexistent-fonts/");
    HFONT a = win16::gdi::create_font("Helv", 13, false);
    // A second face and size that needs the same file, so a warning given per font would appear
    // twice.
    HFONT b = win16::gdi::create_font("MS Sans Serif", 20, false);
    // The files are opened at first use: that is when the user hears of the missing one.
    ::testing::internal::CaptureStderr();
    MemoryDc dc(30, 20);
    HGDIOBJ old = SelectObject(dc.dc(), a);
    EXPECT_TRUE(TextOut(dc.dc(), 0, 0, "text", 4));
    // The height still comes from the requested size, though no glyphs could be loaded.
    EXPECT_EQ(HIWORD(GetTextExtent(dc.dc(), "text", 4)), 13);
    RECT r{0, 0, 30, 20};
    EXPECT_EQ(DrawText(dc.dc(), "&text", -1, &r, DT_SINGLELINE), 13);
    SelectObject(dc.dc(), b);
    EXPECT_TRUE(TextOut(dc.dc(), 0, 0, "text", 4));
    std::string said = ::testing::internal::GetCapturedStderr();
    // Checked before the count below, since find and rfind also agree when the name is not there
    // at all.
    EXPECT_NE(said.find("/nonexistent-fonts/DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(said.find("DejaVuSans.ttf"), said.rfind("DejaVuSans.ttf"));  // only once
    SelectObject(dc.dc(), old);
    DeleteObject(a);
    DeleteObject(b);
}

}  // namespace
