// MakeDib and MakeDibFormat: which pairs of depth and compression exist, the depth MakeDib picks,
// lossless DIBs whenever the colours fit, and quantised ones whose every pixel takes its nearest
// table colour. Each DIB is read back by our reader and, as a second opinion, by SetDIBits.
#include <gtest/gtest.h>

#include <limits>
#include <map>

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
// and single pixels included, and a picture read in several bands of rows with a short last one.
TEST(MakeDibFormat, LosslessAtEveryFormatWhenTheColoursFit) {
    win16::testing::ScopedSystem sys(640, 480);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {1, 3}, {2, 2}, {3, 2}, {5, 3}, {7, 4}, {33, 9}, {64, 5}, {257, 3}, {1500, 131}};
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

// Letters drawn as strokes of three by one pixels, every fourth column and row: text-like
// coverage of the box. With a `smooth` colour the strokes get soft edges of that colour.
static void letters(TruePicture& picture, int l, int t, int r, int b, uint32_t ink, uint32_t smooth = 0xFFFFFFFF) {
    for (int y = t; y < b; y += 4)
        for (int x = l; x + 3 <= r; x += 4) {
            dib_test::fill(picture, x, y, x + 3, y + 1, ink);
            if (smooth != 0xFFFFFFFF) dib_test::fill(picture, x, y + 1, x + 3, y + 2, smooth);
        }
}

// The mean of two colours, as smoothed text has at its edges.
static uint32_t halfway(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    return out;
}

// The DIB of a picture at `bits` (uncompressed), read back.
static kapt::DecodedDib make_and_read(const TruePicture& picture, int bits, const std::string& what) {
    Bitmap bitmap(picture);
    Dib dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(bits), BI_RGB, HPALETTE()));
    EXPECT_TRUE(dib) << what;
    if (!dib) return {};
    return read_back(dib, Format{bits, BI_RGB}, what);
}

// 1 bit with more colours than two: every pixel on the nearer of the two table colours, and
// letters on another colour than the background they stand on, whatever their colours.
TEST(MakeDibFormat, OneBitKeepsLettersApartFromTheirBackground) {
    win16::testing::ScopedSystem sys(640, 480);
    constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kMagenta = 0xC83CC8, kTeal = 0x008080, kNavy = 0x000080;
    struct Case {
        const char* name;
        TruePicture picture;
        std::vector<std::pair<uint32_t, uint32_t>> apart;  // letters, background
    };
    std::vector<Case> cases;
    {  // a terminal: black and magenta lines on white
        TruePicture p = dib_test::blank(160, 120, kWhite);
        letters(p, 0, 0, 160, 60, kBlack);
        letters(p, 0, 60, 160, 120, kMagenta);
        cases.push_back({"black and magenta letters on white", p, {{kBlack, kWhite}, {kMagenta, kWhite}}});
    }
    {  // smoothed magenta letters on white
        TruePicture p = dib_test::blank(160, 120, kWhite);
        letters(p, 0, 0, 160, 120, kMagenta, halfway(kMagenta, kWhite));
        cases.push_back({"smoothed magenta letters on white", p, {{kMagenta, kWhite}}});
    }
    {  // a desktop: a window with black text and a navy title bar with white text, a few magenta lines
        TruePicture p = dib_test::blank(200, 150, kTeal);
        dib_test::fill(p, 20, 20, 180, 130, kWhite);
        dib_test::fill(p, 20, 20, 180, 32, kNavy);
        letters(p, 24, 22, 120, 30, kWhite);
        letters(p, 24, 36, 176, 110, kBlack);
        letters(p, 24, 112, 176, 128, kMagenta);
        cases.push_back({"a window on a teal desktop", p, {{kBlack, kWhite}, {kWhite, kNavy}, {kMagenta, kWhite}}});
    }
    for (const Case& c : cases) {
        auto out = make_and_read(c.picture, 1, c.name);
        ASSERT_EQ(out.colours.size(), 2u) << c.name;
        for (size_t i = 0; i < c.picture.pixels.size(); ++i) {
            uint32_t p = c.picture.pixels[i];
            uint32_t a = out.colours[0], b = out.colours[1];
            ASSERT_EQ(out.pixels[i], dib_test::distance(p, a) <= dib_test::distance(p, b) ? a : b)
                << c.name << ": pixel " << i;
        }
        for (auto [ink, background] : c.apart) {
            auto shown = [&](uint32_t colour) {
                auto at = std::find(c.picture.pixels.begin(), c.picture.pixels.end(), colour);
                return out.pixels[static_cast<size_t>(at - c.picture.pixels.begin())];
            };
            EXPECT_NE(shown(ink), shown(background)) << c.name << ": letters " << std::hex << ink << " on " << background;
        }
    }
}

// The mean squared error of ImageMagick's two-colour reduction (no dithering); negative when
// ImageMagick is not there.
static double magick_two_colour_error(const TruePicture& picture) {
    if (access("/usr/bin/convert", X_OK) != 0) return -1;
    dib_test::TempFolder folder;
    kapt::MemorySink dib, file;
    kapt::write_packed_dib(picture, 24, BI_RGB, dib);
    std::string error;
    if (!kapt::write_bmp_file(dib.bytes, file, error) || !dib_test::write_file(folder.file("in.bmp"), file.bytes)) return -1;
    if (!dib_test::run_program({"/usr/bin/convert", folder.file("in.bmp"), "+dither", "-colors", "2", "-type",
                                "TrueColor", "BMP3:" + folder.file("out.bmp")}))
        return -1;
    kapt::DecodedDib reduced;
    if (!kapt::read_bmp_file(dib_test::read_file(folder.file("out.bmp")), reduced, error) ||
        reduced.pixels.size() != picture.pixels.size())
        return -1;
    double sum = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) sum += dib_test::distance(picture.pixels[i], reduced.pixels[i]);
    return sum / static_cast<double>(picture.pixels.size());
}

// 1 bit of a photo: no more error than ImageMagick's two colours.
TEST(MakeDibFormat, OneBitPhotoAsCloseAsImageMagicks) {
    win16::testing::ScopedSystem sys(640, 480);
    TruePicture picture = dib_test::photo(320, 200);
    double magick = magick_two_colour_error(picture);
    if (magick < 0) GTEST_SKIP() << "needs ImageMagick's /usr/bin/convert";
    auto out = make_and_read(picture, 1, "1-bit photo");
    ASSERT_EQ(out.pixels.size(), picture.pixels.size());
    double error = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) error += dib_test::distance(picture.pixels[i], out.pixels[i]);
    error /= static_cast<double>(picture.pixels.size());
    std::printf("1-bit photo: mean squared error %.1f, ImageMagick's %.1f\n", error, magick);
    EXPECT_LE(error, magick);
}

// A colour that covers a hundredth of the picture or more is in the table exactly, and its
// pixels keep it, whenever the depth has room for all such colours: a desktop with a photo on it
// keeps its black, white and window colours.
TEST(MakeDibFormat, ColoursCoveringAHundredthStayExact) {
    win16::testing::ScopedSystem sys(640, 480);
    TruePicture desktop = dib_test::blank(400, 300, 0x008080);
    TruePicture photo = dib_test::photo(260, 200);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x) dib_test::at(desktop, 10 + x, 10 + y) = photo.pixels[static_cast<size_t>(y * photo.width + x)];
    dib_test::fill(desktop, 280, 20, 390, 140, 0xFFFFFF);  // a logo window: a black shape on white
    dib_test::fill(desktop, 300, 40, 370, 120, 0x000000);
    dib_test::fill(desktop, 10, 220, 390, 290, 0xC0C0C0);  // a grey panel with dark red text
    letters(desktop, 14, 224, 386, 286, 0x800000);
    TruePicture text = dib_test::blank(160, 120, 0xFFFFFF);  // magenta letters, a ramp of greys below
    letters(text, 0, 0, 160, 118, 0xC83CC8);
    for (int x = 0; x < 160; ++x) dib_test::at(text, x, 119) = 0x010101 * static_cast<uint32_t>(x);

    const std::pair<const TruePicture*, int> cases[] = {{&desktop, 4}, {&desktop, 8}, {&text, 1}, {&text, 4}};
    for (auto [picture, bits] : cases) {
        std::string what = std::to_string(bits) + " bits of a " + std::to_string(picture->width) + "x" +
                           std::to_string(picture->height) + " picture";
        std::map<uint32_t, size_t> counts;
        for (uint32_t p : picture->pixels) ++counts[p];
        ASSERT_GT(counts.size(), size_t{1} << bits) << what;
        auto out = make_and_read(*picture, bits, what);
        ASSERT_EQ(out.pixels.size(), picture->pixels.size()) << what;
        size_t large = 0;
        for (auto [colour, count] : counts) {
            if (count * 100 < picture->pixels.size()) continue;
            ++large;
            EXPECT_NE(std::find(out.colours.begin(), out.colours.end(), colour), out.colours.end())
                << what << ": " << std::hex << colour << " is not in the table";
        }
        ASSERT_LE(large, size_t{1} << bits) << what;
        for (size_t i = 0; i < picture->pixels.size(); ++i) {
            if (counts[picture->pixels[i]] * 100 >= picture->pixels.size()) {
                ASSERT_EQ(out.pixels[i], picture->pixels[i]) << what << ": pixel " << i;
            }
        }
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
