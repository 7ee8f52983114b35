// GDI objects: one handle table with kinds, stock objects, selection and deletion rules,
// GetObject, bitmaps' bits, DCs' saved states and capabilities, palettes, and leak accounting.
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "scoped_system.h"
#include "test_gdi_support.h"

using gdi_test::MemoryDc;

namespace {

// The system is a fixture member, and the framework builds a new fixture for each test, so no test
// sees handles or DC state left by another.
class Objects : public ::testing::Test {
protected:
    win16::testing::ScopedSystem system{320, 200};
};

TEST_F(Objects, EveryObjectMadeAndDeletedLeavesTheCountWhereItWas) {
    // The count is compared with this starting value rather than with zero, so objects that
    // already exist do not matter.
    size_t start = win16::gdi::live_object_count();
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HFONT font = win16::gdi::create_font("System", 16, true);
    LOGPALETTE logical{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE palette = CreatePalette(&logical);
    // The seven are two DCs, a bitmap, a brush, a pen, a font and a palette. The bitmap that a
    // memory DC starts with adds nothing to the count.
    EXPECT_EQ(win16::gdi::live_object_count(), start + 7);
    // Each selection returns the object it displaces. These must be kept, because putting them
    // back is what frees the new objects for deletion.
    HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
    HGDIOBJ old_brush = SelectObject(memory, brush);
    HGDIOBJ old_pen = SelectObject(memory, pen);
    HGDIOBJ old_font = SelectObject(memory, font);
    HPALETTE old_palette = SelectPalette(memory, palette, FALSE);
    for (HGDIOBJ selected : {HGDIOBJ(bitmap), HGDIOBJ(brush), HGDIOBJ(pen), HGDIOBJ(font), HGDIOBJ(palette)})
        EXPECT_FALSE(DeleteObject(selected));  // still selected
    SelectObject(memory, old_bitmap);
    SelectObject(memory, old_brush);
    SelectObject(memory, old_pen);
    SelectObject(memory, old_font);
    SelectPalette(memory, old_palette, FALSE);
    for (HGDIOBJ object : {HGDIOBJ(bitmap), HGDIOBJ(brush), HGDIOBJ(pen), HGDIOBJ(font), HGDIOBJ(palette)})
        EXPECT_TRUE(DeleteObject(object));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(screen));
    EXPECT_EQ(win16::gdi::live_object_count(), start);
}

TEST_F(Objects, HandlesOfTheWrongKindAndStaleHandlesAreRefused) {
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HDC dc = CreateCompatibleDC(HDC());
    // Rewrapping the raw value in another handle type gets past the compiler's type check, so the
    // refusal has to come from the kind recorded in the handle table at run time.
    EXPECT_FALSE(SelectObject(dc, HGDIOBJ(dc.value)));       // a DC is not selectable
    EXPECT_FALSE(DeleteObject(HGDIOBJ(dc.value)));           // nor deleted as an object
    EXPECT_FALSE(DeleteDC(HDC(brush.value)));                // a brush is not a DC
    EXPECT_FALSE(PatBlt(HDC(brush.value), 0, 0, 1, 1, PATCOPY));
    EXPECT_FALSE(SelectPalette(dc, HPALETTE(brush.value), FALSE));
    EXPECT_EQ(GetBitmapBits(HBITMAP(brush.value), 4, &brush), 0);
    EXPECT_FALSE(SelectObject(dc, GetStockObject(DEFAULT_PALETTE)));  // palettes: SelectPalette only

    // The raw value is kept so that the dead handle can be tried again once another brush exists.
    // If the table reused the value at once, the stale handle would name the new brush and both
    // refusals below would fail.
    WORD stale = brush.value;
    EXPECT_TRUE(DeleteObject(brush));
    HBRUSH next = CreateSolidBrush(RGB(1, 1, 1));
    EXPECT_NE(next.value, stale);  // values come round late
    EXPECT_FALSE(DeleteObject(HGDIOBJ(stale)));
    EXPECT_FALSE(SelectObject(dc, HGDIOBJ(stale)));
    DeleteObject(next);
    DeleteDC(dc);
}

TEST_F(Objects, StockObjectsSurviveDeletionAndAreNotCounted) {
    size_t start = win16::gdi::live_object_count();
    HGDIOBJ gray = GetStockObject(GRAY_BRUSH);
    ASSERT_TRUE(gray);
    // Deleting a stock object reports success but does nothing. The GetObject call that follows
    // shows that the brush is still there with its colour.
    EXPECT_TRUE(DeleteObject(gray));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(gray, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
    GetObject(GetStockObject(LTGRAY_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    GetObject(GetStockObject(DKGRAY_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(64, 64, 64));
    GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
    // Number 9 is a gap in the stock object numbering, so the lookup must reject holes inside the
    // range as well as values outside it.
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_FALSE(GetStockObject(-1));
    EXPECT_EQ(win16::gdi::live_object_count(), start);
}

TEST_F(Objects, MemoryDcStartsWithAOnePixelMonochromeBitmap) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 5, 3);
    // Selecting another bitmap is how the test gets hold of the one the DC was created with, since
    // SelectObject returns it.
    HBITMAP original = HBITMAP(SelectObject(memory, colour));
    BITMAP bm{};
    ASSERT_EQ(GetObject(original, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    GetObject(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmPlanes, 1);
    // Five pixels at 4 bytes each make 20 bytes a row.
    EXPECT_EQ(bm.bmWidthBytes, 20);

    // A second memory DC is needed because the first now holds a colour bitmap. This one still has
    // its monochrome bitmap, and CreateCompatibleBitmap follows what is selected.
    HDC fresh = CreateCompatibleDC(screen);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 17, 2);  // compatible with the 1x1 bitmap
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 4);  // 17 bits in whole words
    EXPECT_FALSE(SelectObject(fresh, colour));  // already selected elsewhere
    EXPECT_FALSE(SelectObject(screen, mono));   // bitmaps only go into memory DCs
    // With no buffer, GetObject returns the size a caller must provide.
    EXPECT_EQ(GetObject(colour, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

    // The colour bitmap has to leave the DC first, since a selected object cannot be deleted and
    // the loop deletes bitmaps before DCs.
    SelectObject(memory, original);
    for (HBITMAP b : {colour, mono}) DeleteObject(b);
    for (HDC d : {memory, fresh, screen}) DeleteDC(d);
}

TEST_F(Objects, BitmapBitsUseThePlatformLayout) {
    // The leftmost pixel is the highest bit. Row 0 is F0 F8, or 1111 0000 1111 plus four spare
    // bits, so pixels 0 and 11 are white and pixel 4 is black. Row 1 is AA 55. Two rows use only
    // the first four bytes.
    const uint8_t mono_bits[8] = {0xF0, 0xF8, 0xAA, 0x55, 0x80, 0x00, 0x01, 0x00};
    HBITMAP mono = CreateBitmap(12, 2, 1, 1, mono_bits);  // rows of 2 bytes (12 bits in a word)
    ASSERT_TRUE(mono);
    // This refers to the bitmap's own pixels, so it must not be used after the bitmap is deleted.
    const win16::PixelBuffer& p = *win16::gdi::bitmap_pixels(mono);
    EXPECT_EQ(p.row(0)[0], 0xFFFFFFu);
    EXPECT_EQ(p.row(0)[4], 0u);
    EXPECT_EQ(p.row(0)[11], 0xFFFFFFu);
    EXPECT_EQ(p.row(1)[0], 0xFFFFFFu);
    EXPECT_EQ(p.row(1)[1], 0u);
    uint8_t back[4] = {};
    // The request for 100 bytes is cut to what the bitmap holds, 2 rows of 2 bytes.
    EXPECT_EQ(GetBitmapBits(mono, 100, back), 4);
    EXPECT_EQ(back[0], 0xF0);
    EXPECT_EQ(back[1], 0xF0);  // bits past the width read as 0
    EXPECT_EQ(back[2], 0xAA);
    EXPECT_EQ(back[3], 0x50);

    // The fourth byte of a pixel is not kept: 0x99 goes in, the stored pixel is 0x102030, and the
    // byte reads back as 0.
    const uint8_t colour_bits[8] = {0x30, 0x20, 0x10, 0x99, 0x03, 0x02, 0x01, 0x00};  // B, G, R, 0
    HBITMAP colour = CreateBitmap(2, 1, 1, 32, colour_bits);
    EXPECT_EQ(win16::gdi::bitmap_pixels(colour)->pixels, (std::vector<uint32_t>{0x102030, 0x010203}));
    uint8_t out[8];
    EXPECT_EQ(GetBitmapBits(colour, 8, out), 8);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0x03);
    EXPECT_EQ(GetBitmapBits(colour, 3, out), 3);
    // Setting part of a pixel keeps the rest of it.
    const uint8_t more_bits[6] = {0x60, 0x50, 0x40, 0x77, 0x06, 0x05};
    // Six bytes cover the first pixel and the blue and green of the second. Its red, 0x01, stays,
    // so 0x010203 becomes 0x010506.
    EXPECT_EQ(SetBitmapBits(colour, 6, more_bits), 6);
    EXPECT_EQ(win16::gdi::bitmap_pixels(colour)->pixels, (std::vector<uint32_t>{0x405060, 0x010506}));

    EXPECT_FALSE(CreateBitmap(0, 5, 1, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(40000, 5, 1, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(4, 4, 1, 8, colour_bits));  // no packed layout for 8 bits
    // Three one-bit pixels fit in one 16-bit word, hence 2 bytes a row. A null bits pointer is
    // accepted and still gives a bitmap.
    BITMAP indirect{0, 3, 3, 2, 1, 1, nullptr};
    HBITMAP made = CreateBitmapIndirect(&indirect);
    EXPECT_TRUE(made);
    for (HBITMAP b : {mono, colour, made}) DeleteObject(b);
}

TEST_F(Objects, SaveDcAndRestoreDcBringBackSettingsAndSelections) {
    MemoryDc dc(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    SetTextColor(dc.dc(), RGB(1, 1, 1));
    // SaveDC returns the level it made, counted from 1. Level 1 holds text colour 1,1,1 and the
    // original brush; level 2, saved below, holds 2,2,2, the new brush and the transparent mode.
    int first = SaveDC(dc.dc());
    EXPECT_EQ(first, 1);
    HGDIOBJ before = SelectObject(dc.dc(), brush);
    SetTextColor(dc.dc(), RGB(2, 2, 2));
    SetBkMode(dc.dc(), TRANSPARENT);
    EXPECT_EQ(SaveDC(dc.dc()), 2);
    SetTextColor(dc.dc(), RGB(3, 3, 3));
    // A negative level counts back from the latest save, so -1 undoes only the change to 3,3,3.
    EXPECT_TRUE(RestoreDC(dc.dc(), -1));
    EXPECT_EQ(GetTextColor(dc.dc()), RGB(2, 2, 2));
    EXPECT_TRUE(RestoreDC(dc.dc(), first));
    EXPECT_EQ(GetTextColor(dc.dc()), RGB(1, 1, 1));
    // The setter returns the previous mode, so this checks that RestoreDC brought back OPAQUE
    // without needing a getter. The next line reads the brush the same way.
    EXPECT_EQ(SetBkMode(dc.dc(), OPAQUE), OPAQUE);
    EXPECT_EQ(SelectObject(dc.dc(), before), before);  // the brush before SaveDC came back
    EXPECT_FALSE(RestoreDC(dc.dc(), 1));  // that level is gone
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(DeviceCaps, FollowTheDisplayDepth) {
    // At 24 and 32 bits the depth is reported as one plane, with -1 for too many colours to count.
    // Depth 8 has a palette of 256 entries. Depth 4 is four planes of one bit, giving 2 to the
    // 4th, or 16 colours.
    struct Case { int depth, bitspixel, planes, numcolors, sizepalette; bool palette; };
    const Case cases[] = {{24, 24, 1, -1, 0, false}, {32, 32, 1, -1, 0, false},
                          {8, 8, 1, 20, 256, true}, {4, 1, 4, 16, 0, false}};
    for (const Case& c : cases) {
        // Each depth needs its own system, which ends with the loop body, so the DC has to be
        // deleted within the same pass.
        win16::testing::ScopedSystem system(800, 600, c.depth);
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 600);
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bitspixel) << c.depth;
        EXPECT_EQ(GetDeviceCaps(screen, PLANES), c.planes) << c.depth;
        EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), c.numcolors) << c.depth;
        EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), c.sizepalette) << c.depth;
        EXPECT_EQ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0, c.palette) << c.depth;
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
        // A null buffer asks only for the number of entries, which is zero unless the display has
        // a palette.
        EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, nullptr), c.palette ? 256u : 0u);
        DeleteDC(screen);
    }
}

TEST_F(Objects, PalettesOnATrueColourDisplay) {
    // LOGPALETTE already contains one entry, so four entries need room for three more behind it.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 4;
    const PALETTEENTRY entries[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 250, 0}, {90, 90, 90, 0}};
    std::memcpy(logical->palPalEntry, entries, sizeof entries);
    HPALETTE palette = CreatePalette(logical);
    ASSERT_TRUE(palette);
    WORD count = 0;
    // For a palette GetObject gives only the number of entries, as a 2-byte value; the colours
    // come from GetPaletteEntries.
    EXPECT_EQ(GetObject(palette, sizeof count, &count), 2);
    EXPECT_EQ(count, 4);
    PALETTEENTRY out[8] = {};
    // Starting at entry 1 leaves three of the four, although eight are asked for. The first one
    // returned is entry 1, so out[2] is entry 3.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 8, out), 3u);
    EXPECT_EQ(out[0].peRed, 255);
    EXPECT_EQ(out[2].peRed, 90);
    EXPECT_EQ(GetPaletteEntries(palette, 4, 1, out), 0u);
    // This colour is within 10 of entry 2 in each channel, and the next is within 10 of the grey
    // entry 3.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(10, 0, 240)), 2u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(100, 80, 95)), 3u);

    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HPALETTE previous = SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(previous, HPALETTE(GetStockObject(DEFAULT_PALETTE)));
    // Realizing reports all four entries even though this display has no system palette, as the
    // zero from GetSystemPaletteEntries shows.
    EXPECT_EQ(RealizePalette(screen), 4u);
    EXPECT_TRUE(UpdateColors(screen));
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 8, out), 0u);
    // A palette index colour draws that entry.
    MemoryDc dc(1, 1);
    SelectPalette(dc.dc(), palette, FALSE);
    // The high byte 1 marks a palette index and the low word is the index. Entry 2 is 0,0,250,
    // stored as pixel 0x0000FA.
    SetPixel(dc.dc(), 0, 0, 0x01000002);
    EXPECT_EQ(dc.pixels().row(0)[0], 0x0000FAu);
    // The palette is selected in two DCs, and both must let go of it before it can be deleted.
    SelectPalette(dc.dc(), previous, FALSE);
    EXPECT_EQ(SelectPalette(screen, previous, FALSE), palette);
    EXPECT_TRUE(DeleteObject(palette));
    // Only palette version 0x300 is accepted.
    LOGPALETTE wrong{0x200, 1, {{0, 0, 0, 0}}};
    EXPECT_FALSE(CreatePalette(&wrong));
    DeleteDC(screen);
}

}  // namespace

// Memory running out for a large bitmap: the call fails and says so by its result, and the
// process goes on. Run in a child with its address space capped (not under AddressSanitizer,
// which needs far more address space than any cap leaves: there the test is not built).
#if !defined(__SANITIZE_ADDRESS__)
TEST(BitmapMemory, AFailedAllocationIsAnErrorNotACrash) {
    if (std::getenv("PICTAVO_UNDER_VALGRIND")) GTEST_SKIP() << "valgrind needs more address space than the cap";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit cannot be allowed to reach the test process itself, so it is set in the child,
    // after the system is up. At 4 bytes a pixel, 8192 x 8192 needs 256 MB, over the 160 MB cap.
    // The child exits with 0 only if the large bitmap was refused and a small one could still be
    // made afterwards.
    EXPECT_EXIT(
        {
            win16::testing::ScopedSystem system(640, 480);
            rlimit cap{};
            cap.rlim_cur = cap.rlim_max = 160u << 20;  // 160 MB: less than an 8192 x 8192 bitmap
            setrlimit(RLIMIT_AS, &cap);
            HDC dc = CreateCompatibleDC(HDC());
            HBITMAP big = CreateCompatibleBitmap(dc, 8192, 8192);
            HBITMAP small = CreateCompatibleBitmap(dc, 64, 64);
            const bool ok = !big && small;
            if (small) DeleteObject(small);
            DeleteDC(dc);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif
