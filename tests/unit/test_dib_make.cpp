// MakeDib and MakeDibFormat: which pairs of depth and compression exist, the depth MakeDib picks,
// lossless DIBs whenever the colours fit, and quantised ones whose every pixel takes its nearest
// table colour. Each DIB is read back by our reader and, as a second opinion, by SetDIBits.
#include <gtest/gtest.h>

#include <limits>

#include "bmp_read.h"
#include "bmp_write.h"
#include "dib_encode.h"
#include "imaging.h"
#include "scoped_system.h"
#include "test_dib_support.h"

using dib_test::Bitmap;
using dib_test::Dib;
using kapt::TruePicture;

namespace {

struct Format {
    int bits;
    uint32_t compression;
};
const Format kFormats[] = {{1, BI_RGB}, {4, BI_RGB}, {4, BI_RLE4}, {8, BI_RGB}, {8, BI_RLE8}, {24, BI_RGB}};

std::string describe(Format f, int width, int height) {
    static const char* names[] = {"RGB", "RLE8", "RLE4"};
    return std::to_string(f.bits) + " bits " + names[f.compression] + " " + std::to_string(width) + "x" +
           std::to_string(height);
}

// Reads a DIB back and checks what every DIB we make must satisfy.
kapt::DecodedDib read_back(const Dib& dib, Format f, const std::string& what) {
    auto bytes = dib.bytes();
    kapt::DecodedDib out;
    std::string error;
    EXPECT_TRUE(kapt::read_packed_dib(bytes, out, error)) << what << ": " << error;
    EXPECT_EQ(out.layout.bits, f.bits) << what;
    EXPECT_EQ(out.layout.compression, f.compression) << what;
    EXPECT_FALSE(out.layout.top_down) << what;
    EXPECT_EQ(out.layout.header_size, 40u) << what;
    EXPECT_EQ(out.layout.total_size(), bytes.size()) << what << ": the block holds exactly the DIB";
    EXPECT_TRUE(out.facts.follows_writer_rules()) << what;
    if (bytes.size() >= 40) {
        uint32_t size_image = kapt::read_u32(bytes.data() + 20), clr_used = kapt::read_u32(bytes.data() + 32);
        EXPECT_EQ(size_image, out.layout.bits_size) << what << ": biSizeImage";
        EXPECT_EQ(clr_used, f.bits == 24 ? 0u : out.colours.size()) << what << ": biClrUsed";
    }
    return out;
}

// The platform's own decoder, for a second opinion: SetDIBits into a bitmap, read back at 32 bits.
std::vector<uint32_t> through_set_dibits(const Dib& dib, int width, int height) {
    auto bytes = dib.bytes();
    HBITMAP target = CreateBitmap(width, height, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(HDC());
    auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data());
    kapt::DibLayout layout;
    std::string error;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (kapt::parse_dib_layout(bytes, layout, error) &&
        SetDIBits(dc, target, 0, static_cast<UINT>(height), bytes.data() + layout.bits_offset(), info, DIB_RGB_COLORS)) {
        BITMAPINFO read{};
        read.bmiHeader = {40, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        GetDIBits(dc, target, 0, static_cast<UINT>(height), pixels.data(), &read, DIB_RGB_COLORS);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
    }
    DeleteDC(dc);
    DeleteObject(target);
    return pixels;
}

}  // namespace

TEST(MakeDibFormat, MakesOnlyThePairsTheFormatHas) {
    win16::testing::ScopedSystem sys(640, 480);
    Bitmap bitmap(dib_test::few_colours(9, 5, 2));
    for (int bits : {0, 1, 2, 4, 8, 16, 24, 32}) {
        for (uint32_t compression : {0u, 1u, 2u, 3u}) {
            Dib dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(bits), compression, HPALETTE()));
            bool valid = (compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24)) ||
                         (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
            EXPECT_EQ(static_cast<bool>(dib), valid) << bits << " bits, compression " << compression;
            if (dib) read_back(dib, Format{bits, compression}, describe(Format{bits, compression}, 9, 5));
        }
    }
    EXPECT_FALSE(MakeDibFormat(HBITMAP(), 8, BI_RGB, HPALETTE()));
    EXPECT_FALSE(MakeDib(HBITMAP(), HPALETTE()));
    EXPECT_FALSE(MakeDib(HBITMAP(0x7777), HPALETTE()));
    EXPECT_FALSE(MakeDib(HBITMAP(GetStockObject(WHITE_BRUSH)), HPALETTE()));
}

TEST(MakeDib, PicksTheLeastDepthThatHoldsEveryColourAndLosesNone) {
    win16::testing::ScopedSystem sys(640, 480);
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 4}, {16, 4}, {17, 8}, {256, 8}, {257, 24}, {5000, 24}};
    for (auto [colours, bits] : cases) {
        TruePicture picture = dib_test::few_colours(83, 71, colours, static_cast<unsigned>(colours));
        ASSERT_EQ(dib_test::count_colours(picture), static_cast<size_t>(colours));
        Bitmap bitmap(picture);
        Dib dib(MakeDib(bitmap.get(), HPALETTE()));
        ASSERT_TRUE(dib) << colours << " colours";
        auto out = read_back(dib, Format{bits, BI_RGB}, std::to_string(colours) + " colours");
        if (bits <= 8) {
            EXPECT_EQ(out.colours.size(), static_cast<size_t>(colours)) << "an exact table";
        }
        EXPECT_EQ(dib_test::first_difference(out.pixels, picture.pixels, picture.width), "") << colours << " colours";
    }
}

// Pictures whose colours fit: every format gives them back exactly, at every size, odd widths
// and single pixels included.
TEST(MakeDibFormat, LosslessAtEveryFormatWhenTheColoursFit) {
    win16::testing::ScopedSystem sys(640, 480);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 3}, {2, 2}, {3, 2}, {5, 3}, {7, 4}, {33, 9}, {64, 5}, {257, 3}};
    for (Format f : kFormats) {
        for (auto [w, h] : sizes) {
            int most = f.bits == 24 ? 1000 : 1 << f.bits;
            int colours = std::min(most, w * h);
            TruePicture picture = dib_test::few_colours(w, h, colours, static_cast<unsigned>(w * 31 + h));
            Bitmap bitmap(picture);
            std::string what = describe(f, w, h);
            Dib dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(f.bits), f.compression, HPALETTE()));
            ASSERT_TRUE(dib) << what;
            auto out = read_back(dib, f, what);
            EXPECT_EQ(dib_test::first_difference(out.pixels, picture.pixels, w), "") << what;
            EXPECT_EQ(dib_test::first_difference(through_set_dibits(dib, w, h), picture.pixels, w), "") << what << " (SetDIBits)";
        }
    }
}

// Pillow's best quantiser (no dithering) on the same picture, as mean squared error per pixel;
// negative when Pillow is not there.
static double pillow_error(const TruePicture& picture, int colours) {
    const char* python = "/usr/bin/python3";
    if (!dib_test::run_program({python, "-c", "import PIL"})) return -1;
    dib_test::TempFolder folder;
    kapt::MemorySink dib, file;
    kapt::write_packed_dib(picture, 24, BI_RGB, dib);
    std::string error;
    if (!kapt::write_bmp_file(dib.bytes, file, error) || !dib_test::write_file(folder.file("in.bmp"), file.bytes)) return -1;
    std::string script = std::string(PICTAVO_SOURCE_DIR) + "/tests/tools/quantize_error.py";
    if (!dib_test::run_program({python, script, folder.file("in.bmp"), std::to_string(colours)}, folder.file("out")))
        return -1;
    auto text = dib_test::read_file(folder.file("out"));
    return std::stod(std::string(text.begin(), text.end()));
}

// More colours than the depth holds: a full table, every pixel on its nearest entry, and less
// error than any of Pillow's quantisers reaches on the same picture. The larger photo has so many
// colours that the cut works on groups of colours.
TEST(MakeDibFormat, QuantisedPixelsTakeTheirNearestTableColour) {
    win16::testing::ScopedSystem sys(640, 480);
    for (TruePicture picture : {dib_test::photo(97, 61), dib_test::photo(400, 300)}) {
        size_t colours = dib_test::count_colours(picture);
        ASSERT_GT(colours, 2000u);
        Bitmap bitmap(picture);
        double pillow[2] = {pillow_error(picture, 16), pillow_error(picture, 256)};
        for (Format f : {Format{4, BI_RGB}, Format{4, BI_RLE4}, Format{8, BI_RGB}, Format{8, BI_RLE8}}) {
            std::string what = describe(f, picture.width, picture.height) + " (" + std::to_string(colours) + " colours)";
            Dib dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(f.bits), f.compression, HPALETTE()));
            ASSERT_TRUE(dib) << what;
            auto out = read_back(dib, f, what);
            ASSERT_EQ(out.colours.size(), size_t{1} << f.bits) << what;
            double error = 0;
            for (size_t i = 0; i < picture.pixels.size(); ++i) {
                uint32_t nearest = std::numeric_limits<uint32_t>::max();
                for (uint32_t c : out.colours) nearest = std::min(nearest, dib_test::distance(picture.pixels[i], c));
                ASSERT_EQ(dib_test::distance(picture.pixels[i], out.pixels[i]), nearest) << what << " pixel " << i;
                error += nearest;
            }
            error /= static_cast<double>(picture.pixels.size());
            double reference = pillow[f.bits == 8];
            std::printf("%s: mean squared error %.1f, Pillow's best %.1f\n", what.c_str(), error, reference);
            if (reference >= 0) {
                EXPECT_LT(error, reference) << what;
            }
            EXPECT_EQ(dib_test::first_difference(through_set_dibits(dib, picture.width, picture.height), out.pixels,
                                                 picture.width), "") << what << " (SetDIBits)";
        }
    }
}

// 1 bit with many colours: the darkest and the lightest colour, darker first.
TEST(MakeDibFormat, OneBitKeepsTheDarkestAndTheLightestColour) {
    win16::testing::ScopedSystem sys(640, 480);
    TruePicture picture = dib_test::blank(20, 10, 0x3060C0);
    dib_test::fill(picture, 0, 0, 5, 10, 0x102030);   // darkest
    dib_test::fill(picture, 5, 0, 8, 10, 0xF0E0D0);   // lightest
    dib_test::fill(picture, 8, 0, 10, 10, 0x303030);  // near the darkest
    Bitmap bitmap(picture);
    Dib dib(MakeDibFormat(bitmap.get(), 1, BI_RGB, HPALETTE()));
    ASSERT_TRUE(dib);
    auto out = read_back(dib, Format{1, BI_RGB}, "1 bit");
    EXPECT_EQ(out.colours, (std::vector<uint32_t>{0x102030, 0xF0E0D0}));
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t p = picture.pixels[i];
        uint32_t expected = dib_test::distance(p, 0x102030) <= dib_test::distance(p, 0xF0E0D0) ? 0x102030 : 0xF0E0D0;
        ASSERT_EQ(out.pixels[i], expected) << "pixel " << i;
    }
}

// A monochrome bitmap, and a palette passed along: the same pixels come out.
TEST(MakeDib, MonochromeBitmapsAndPalettesGiveThePixelsShown) {
    win16::testing::ScopedSystem sys(640, 480);
    const uint8_t rows[3][2] = {{0xA5, 0x00}, {0xFF, 0x00}, {0x0F, 0x00}};
    HBITMAP mono = CreateBitmap(8, 3, 1, 1, rows);
    ASSERT_TRUE(mono);
    Dib dib(MakeDib(mono, HPALETTE()));
    ASSERT_TRUE(dib);
    auto out = read_back(dib, Format{1, BI_RGB}, "monochrome");
    EXPECT_EQ(out.colours, (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
    std::vector<uint8_t> expected;
    for (auto& row : rows)
        for (int x = 0; x < 8; ++x) expected.push_back((row[0] >> (7 - x)) & 1);
    EXPECT_EQ(out.indices, expected);
    DeleteObject(mono);

    TruePicture picture = dib_test::few_colours(30, 20, 40);
    Bitmap bitmap(picture);
    struct {
        WORD version = 0x300, count = 2;
        PALETTEENTRY entries[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    } logical;
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
    Dib with(MakeDibFormat(bitmap.get(), 8, BI_RLE8, palette)), without(MakeDibFormat(bitmap.get(), 8, BI_RLE8, HPALETTE()));
    ASSERT_TRUE(with);
    EXPECT_EQ(with.bytes(), without.bytes());
    DeleteObject(palette);
}
