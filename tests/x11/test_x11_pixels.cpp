// Pixel layouts of X servers to and from 0x00RRGGBB, checked against Xlib's own XGetPixel and
// XPutPixel; and the cursor drawn into a screen read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "driver/x11/cursor_overlay.h"
#include "driver/x11/pixel_format.h"
#include "driver/x11/xlib.h"

namespace {

using namespace win16::driver::x11;
using win16::driver::Point;
using win16::driver::Rect;

// Checks pixel conversion in both directions over a table of layouts, and the blending of a cursor
// into a pixel buffer. For decoding, Xlib stores random pixels and the converter's output is
// compared with a separate calculation; for encoding, the converter writes and Xlib reads back.
// Both use an image whose row stride is wider than its pixels. The cursor tests share one small
// shape and work on plain 4 x 4 buffers, so none of this needs a server.
struct Layout {
    const char* what;
    int bits_per_pixel;
    int byte_order;
    unsigned long red, green, blue;
};

const Layout kLayouts[] = {
    {"32-bit XRGB, LSB first", 32, LSBFirst, 0xFF0000, 0xFF00, 0xFF},
    {"32-bit XRGB, MSB first", 32, MSBFirst, 0xFF0000, 0xFF00, 0xFF},
    {"32-bit XBGR", 32, LSBFirst, 0xFF, 0xFF00, 0xFF0000},
    {"32-bit RGBX", 32, MSBFirst, 0xFF000000, 0xFF0000, 0xFF00},
    {"24-bit packed, LSB first", 24, LSBFirst, 0xFF0000, 0xFF00, 0xFF},
    {"24-bit packed, MSB first", 24, MSBFirst, 0xFF0000, 0xFF00, 0xFF},
    {"16-bit 565, LSB first", 16, LSBFirst, 0xF800, 0x07E0, 0x001F},
    {"16-bit 565, MSB first", 16, MSBFirst, 0xF800, 0x07E0, 0x001F},
    {"15-bit 555", 16, LSBFirst, 0x7C00, 0x03E0, 0x001F},
    {"30-bit 10-10-10", 32, LSBFirst, 0x3FF00000, 0xFFC00, 0x3FF},
};

// An XImage over our own buffer, set up by Xlib itself (no display needed).
struct TestImage {
    // Owns the pixels that image.data points to, so it must keep its size once the constructor has
    // taken that pointer.
    std::vector<char> data;
    XImage image{};

    TestImage(const Layout& layout, int width, int height) {
        image.width = width;
        image.height = height;
        image.format = ZPixmap;
        image.byte_order = layout.byte_order;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = MSBFirst;
        image.bitmap_pad = 32;
        // XGetPixel cuts its result to depth bits. Depth 24 suits masks within the low 24 bits,
        // but the RGBX and 10-10-10 masks reach higher and would lose red bits, so the next line
        // raises them to 32.
        image.depth = layout.bits_per_pixel == 32 ? 24 : layout.bits_per_pixel;
        if (layout.red > 0xFFFFFF || layout.red == 0x3FF00000) image.depth = 32;
        image.bits_per_pixel = layout.bits_per_pixel;
        // Rounds the row up to 4 bytes, then adds 4 more, so code that assumes tightly packed rows
        // fails. At 13 pixels of 24 bits: 39 bytes round to 40, and the stride is 44.
        image.bytes_per_line = (width * layout.bits_per_pixel / 8 + 3) / 4 * 4 + 4;  // padded
        image.red_mask = layout.red;
        image.green_mask = layout.green;
        image.blue_mask = layout.blue;
        data.resize(static_cast<size_t>(image.bytes_per_line) * height);
        image.data = data.data();
        // Comes after the fields are filled in, because Xlib picks the routines behind XPutPixel
        // and XGetPixel from them.
        if (!XInitImage(&image)) throw std::runtime_error("XInitImage refused the layout");
    }
};

// Largest value a channel can hold, found by shifting its mask down to bit 0: 0xF800 gives 31. A
// zero mask gives 0, and the caller divides by the result, so masks in the table must be non-zero.
int channel_max(unsigned long mask) {
    while (mask && !(mask & 1)) mask >>= 1;
    return static_cast<int>(mask);
}

TEST(X11PixelFormat, DecodesWhatXlibStored) {
    std::mt19937 random(7);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.what);
        TestImage test(layout, 13, 5);
        const auto format = PixelFormat::of(test.image);
        ASSERT_TRUE(format);
        std::vector<unsigned long> raw(13 * 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) {
                const unsigned long value = (random() & layout.red) | (random() & layout.green) |
                                            (random() & layout.blue);
                raw[y * 13 + x] = value;
                XPutPixel(&test.image, x, y, value);
            }
        // The filler has a non-zero top byte, which no expected 0x00RRGGBB value has, so a pixel
        // left unwritten fails the comparison.
        std::vector<uint32_t> out(13 * 5, 0xDEADBEEF);
        image_to_xrgb(test.image, *format, out.data(), 13);
        for (size_t i = 0; i < raw.size(); ++i) {
            const auto channel = [&](unsigned long mask) {
                const int max = channel_max(mask);
                // Isolates the lowest set bit; dividing by it moves the channel down to bit 0. For
                // mask 0x07E0 that bit is 0x20, so a raw 0x0400 becomes 32, and scaling with
                // rounding gives (32 * 255 + 31) / 63 = 130.
                const unsigned long lowest_bit = mask & (~mask + 1);
                const unsigned long v = (raw[i] & mask) / lowest_bit;
                return static_cast<uint32_t>((v * 255 + max / 2) / max);
            };
            const uint32_t expected =
                (channel(layout.red) << 16) | (channel(layout.green) << 8) | channel(layout.blue);
            ASSERT_EQ(out[i], expected) << "pixel " << i;
        }
    }
}

// Narrow channels lose bits, so colours are compared within a tolerance that requires rounding. In
// 5 bits, 7 rounds to 1 and decodes to 8, whereas truncation would give 0 and miss by 7.
TEST(X11PixelFormat, EncodesSoThatXlibReadsTheNearestColour) {
    std::mt19937 random(11);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.what);
        TestImage test(layout, 9, 4);
        const auto format = PixelFormat::of(test.image);
        ASSERT_TRUE(format);
        std::vector<uint32_t> in(9 * 4);
        for (uint32_t& p : in) p = random() & 0xFFFFFF;
        in[0] = 0xFFFFFF;
        in[1] = 0x000000;
        xrgb_to_image(in.data(), 9, *format, test.image);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x) {
                const uint32_t back = format->decode(XGetPixel(&test.image, x, y));
                const uint32_t want = in[y * 9 + x];
                for (int shift : {16, 8, 0}) {
                    const int a = (back >> shift) & 0xFF, b = (want >> shift) & 0xFF;
                    // A 5-bit channel is within half a step (255 / 31 / 2) of the colour.
                    ASSERT_LE(std::abs(a - b), 4) << "pixel " << x << "," << y;
                }
            }
        // Extremes are exact in every layout.
        EXPECT_EQ(format->decode(XGetPixel(&test.image, 0, 0)), 0xFFFFFFu);
        EXPECT_EQ(format->decode(XGetPixel(&test.image, 1, 0)), 0x000000u);
    }
}

TEST(X11PixelFormat, RefusesLayoutsItCannotConvert) {
    XImage image{};
    image.format = ZPixmap;
    image.bits_per_pixel = 8;
    // These masks are contiguous and non-zero, leaving the pixel size as the ground for refusal.
    image.red_mask = 0xE0, image.green_mask = 0x1C, image.blue_mask = 0x03;
    EXPECT_FALSE(PixelFormat::of(image)) << "8 bits per pixel";
    image.bits_per_pixel = 32;
    image.red_mask = 0xF0F000;  // not contiguous
    image.green_mask = 0xFF00, image.blue_mask = 0xFF;
    EXPECT_FALSE(PixelFormat::of(image));
    image.red_mask = 0;
    EXPECT_FALSE(PixelFormat::of(image)) << "no red";
    // Red is made valid again so that the planar format alone is left to be refused.
    image.red_mask = 0xFF0000;
    image.format = XYPixmap;
    EXPECT_FALSE(PixelFormat::of(image)) << "planar";
}

// Premultiplied means red is already scaled by alpha: the half row holds 0x80 in both. The hot
// spot is the centre pixel, so the image reaches one pixel to each side of the cursor's position.
ScreenCursor test_cursor() {
    // 3 x 3 premultiplied ARGB: an opaque red row, a half-transparent red row, a clear row.
    ScreenCursor cursor;
    cursor.shape.image.width = 3;
    cursor.shape.image.height = 3;
    cursor.shape.image.pixels = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000,  //
                                 0x80800000, 0x80800000, 0x80800000,  //
                                 0x00000000, 0x00000000, 0x00000000};
    cursor.shape.hot_x = 1;
    cursor.shape.hot_y = 1;
    return cursor;
}

TEST(X11CursorOverlay, BlendsPremultipliedAtTheHotSpot) {
    ScreenCursor cursor = test_cursor();
    cursor.position = Point{11, 21};  // so the image covers (10..12, 20..22)
    const Rect target{10, 20, 14, 24};
    // One pixel wider and taller than the cursor, which leaves a column and a row to show any
    // overrun.
    std::vector<uint32_t> out(16, 0x0000FF);
    draw_cursor(cursor, target, target, out.data());
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(out[x], 0xFF0000u) << "opaque row";
        const uint32_t half = out[4 + x];
        // The stored red is added as it is. Multiplying it by alpha a second time would give about
        // 0x40.
        EXPECT_EQ(half >> 16, 0x80u);
        EXPECT_EQ((half >> 8) & 0xFF, 0u);
        EXPECT_NEAR(static_cast<double>(half & 0xFF), 255.0 * (1 - 128.0 / 255), 1.0);
        EXPECT_EQ(out[8 + x], 0x0000FFu) << "clear row";
    }
    for (int y = 0; y < 4; ++y) EXPECT_EQ(out[y * 4 + 3], 0x0000FFu) << "right of the cursor";
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out[12 + x], 0x0000FFu) << "below the cursor";
}

// The buffer is laid out by the target, while the clip only limits which pixels may change. Screen
// (0,0) is therefore at index 2 * 4 + 2 = 10, not 0.
TEST(X11CursorOverlay, StaysInsideTheTargetAndTheClip) {
    ScreenCursor cursor = test_cursor();
    cursor.position = Point{0, 0};  // the image covers screen (-1..1, -1..1)
    const Rect target{-2, -2, 2, 2};
    const Rect clip{0, 0, 2, 2};    // the part of the target on the screen
    const uint32_t under = 0x123456;
    std::vector<uint32_t> out(16, under);
    draw_cursor(cursor, target, clip, out.data());
    const auto at = [&](int x, int y) { return out[(y - target.top) * 4 + (x - target.left)]; };
    // Only screen (0,0) and (1,0) get a visible cursor pixel: the half-transparent row.
    const double keep = 1 - 128.0 / 255;
    for (int x : {0, 1}) {
        // Source plus what the cursor lets through of the background: red is 128 + 18 * 127 / 255,
        // about 137. The tolerance of 1 leaves the rounding open.
        EXPECT_NEAR(static_cast<double>(at(x, 0) >> 16), 128 + 0x12 * keep, 1.0);
        EXPECT_NEAR(static_cast<double>((at(x, 0) >> 8) & 0xFF), 0x34 * keep, 1.0);
        EXPECT_NEAR(static_cast<double>(at(x, 0) & 0xFF), 0x56 * keep, 1.0);
    }
    for (int y = -2; y < 2; ++y) {
        for (int x = -2; x < 2; ++x) {
            // The opaque row at y = -1 and the column at x = -1 are held back by the clip; the row
            // at y = 1 is inside it but fully clear.
            if (y != 0 || x < 0) {
                EXPECT_EQ(at(x, y), under) << x << "," << y;
            }
        }
    }
    // A cursor far outside touches nothing.
    cursor.position = Point{500, 500};
    std::vector<uint32_t> untouched(16, under);
    draw_cursor(cursor, target, clip, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint32_t>(16, under));
}

}  // namespace
