// SavePNG: a PNG file without loss, written whole or not at all. Pillow, ImageMagick and FFmpeg
// must read from it the same pixels as from the BMP file of the same DIB; a picture of at most
// 256 colours becomes a palette PNG of the fewest bits, any other one 24-bit RGB.
#include <gtest/gtest.h>

#include <random>

#include "bmp_read.h"
#include "error_codes.h"
#include "imaging.h"
#include "scoped_system.h"
#include "test_dib_support.h"

using dib_test::Bitmap;
using dib_test::Dib;
using dib_test::ScratchDisk;
using dib_test::TempFolder;
using kapt::TruePicture;

namespace {

const char* const kPython = "/usr/bin/python3";
const std::vector<uint8_t> kOldContents = {'o', 'l', 'd', ' ', 'p', 'n', 'g', 0, 1, 2, 3};

std::vector<uint32_t> rgb_pixels(const std::vector<uint8_t>& raw) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 2 < raw.size(); i += 3)
        out.push_back((uint32_t{raw[i]} << 16) | (uint32_t{raw[i + 1]} << 8) | raw[i + 2]);
    return out;
}

// The colour type and bit depth the PNG's header gives (0, 0 when it is no PNG).
std::pair<int, int> png_kind(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 33 || std::memcmp(file.data(), kSignature, 8) != 0 || std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return {0, 0};
    return {file[25], file[24]};
}

// What the writer is to choose for that many colours: palette (3) or RGB (2), and the bits.
std::pair<int, int> expected_kind(size_t colours) {
    if (colours > 256) return {2, 8};
    return {3, colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8};
}

size_t count_colours(std::vector<uint32_t> pixels) {
    std::sort(pixels.begin(), pixels.end());
    return static_cast<size_t>(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
}

// Random pixels: nothing for the compression to gain.
TruePicture noise(int width, int height) {
    std::mt19937 rng(11);
    TruePicture p = dib_test::blank(width, height);
    for (uint32_t& pixel : p.pixels) pixel = rng() & 0xFFFFFF;
    return p;
}

}  // namespace

TEST(PngSave, ThreeDecodersReadTheSamePixelsAsFromTheBmp) {
    if (access(kPython, X_OK) != 0 || access("/usr/bin/convert", X_OK) != 0 || access("/usr/bin/ffmpeg", X_OK) != 0)
        GTEST_SKIP() << "needs python3-pil, imagemagick and ffmpeg";
    win16::testing::ScopedSystem sys(640, 480);
    TempFolder folder;

    struct Case {
        const char* name;
        TruePicture picture;
        int bits;  // of the DIB handed to SavePNG
    };
    std::vector<Case> cases = {
        {"one-pixel", dib_test::blank(1, 1, 0x336699), 24},
        {"two-colours", dib_test::few_colours(37, 23, 2), 24},
        {"four-colours-odd-width", dib_test::few_colours(5, 3, 4), 24},
        {"screenshot-16", dib_test::screenshot(161, 101, 16), 24},
        {"screenshot-200", dib_test::screenshot(161, 101, 200), 24},
        {"photo", dib_test::photo(61, 37), 24},
        {"photo-8", dib_test::photo(61, 37), 8},
        {"photo-4", dib_test::photo(61, 37), 4},
        {"photo-1", dib_test::photo(61, 37), 1},
        {"screenshot-200-8", dib_test::screenshot(161, 101, 200), 8},
    };
    std::vector<std::string> decode = {kPython, std::string(PICTAVO_SOURCE_DIR) + "/tests/tools/decode_rgb.py"};
    struct Saved {
        std::string png, bmp;
        std::vector<uint32_t> pixels;  // the DIB's, as our reader gives them from the BMP
        int width;
    };
    std::vector<Saved> saved;
    for (const Case& c : cases) {
        Bitmap bitmap(c.picture);
        Dib dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(c.bits), BI_RGB, HPALETTE()));
        ASSERT_TRUE(dib) << c.name;
        Saved s{folder.file(std::string(c.name) + ".png"), folder.file(std::string(c.name) + ".bmp"), {}, c.picture.width};
        ASSERT_EQ(SavePNG(dib.get(), s.png.data()), kapt::kDibOk) << c.name;
        ASSERT_EQ(SaveDIB(dib.get(), s.bmp.data()), kapt::kDibOk) << c.name;
        kapt::DecodedDib decoded;
        std::string error;
        ASSERT_TRUE(kapt::read_bmp_file(dib_test::read_file(s.bmp), decoded, error)) << c.name << ": " << error;
        s.pixels = decoded.pixels;
        if (c.bits == 24) {
            EXPECT_EQ(dib_test::first_difference(s.pixels, c.picture.pixels, c.picture.width), "") << c.name << ": 24-bit DIB";
        }
        EXPECT_EQ(png_kind(dib_test::read_file(s.png)), expected_kind(count_colours(s.pixels))) << c.name;
        decode.push_back(s.png);
        decode.push_back(s.bmp);
        saved.push_back(std::move(s));
    }
    std::string log = folder.file("decode.log");
    ASSERT_TRUE(dib_test::run_program(decode, log))
        << std::string(dib_test::read_file(log).begin(), dib_test::read_file(log).end());
    for (const Saved& s : saved) {
        for (const char* decoder : {"pillow", "magick", "ffmpeg"}) {
            SCOPED_TRACE(s.png + " by " + decoder);
            auto from_png = rgb_pixels(dib_test::read_file(s.png + "." + decoder));
            auto from_bmp = rgb_pixels(dib_test::read_file(s.bmp + "." + decoder));
            EXPECT_EQ(dib_test::first_difference(from_png, s.pixels, s.width), "");
            EXPECT_EQ(dib_test::first_difference(from_png, from_bmp, s.width), "");
        }
    }
}

// Refusals, a folder nobody may write in and a disk that fills up: a code, the old file byte
// for byte, and no temporary file left.
TEST(PngSave, FailuresLeaveTheOldFileAndNothingElse) {
    win16::testing::ScopedSystem sys(640, 480);
    TempFolder folder;
    Bitmap bitmap(dib_test::screenshot(40, 30, 16));
    Dib rle(MakeDibFormat(bitmap.get(), 8, BI_RLE8, HPALETTE()));
    Dib good(MakeDibFormat(bitmap.get(), 24, BI_RGB, HPALETTE()));
    HGLOBAL garbage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    Dib garbage_dib(garbage);
    std::string target = folder.file("old.png"), missing = folder.file("no-such-folder/new.png");
    ASSERT_TRUE(dib_test::write_file(target, kOldContents));
    struct Case {
        const char* name;
        HDIB dib;
        std::string path;
        WORD code;
    };
    for (const Case& c : {Case{"no DIB", HDIB(), target, kapt::kDibBadDib},
                          Case{"a block that is no DIB", garbage_dib.get(), target, kapt::kDibBadDib},
                          Case{"an RLE DIB", rle.get(), target, kapt::kDibBadDib},
                          Case{"a missing folder", good.get(), missing, kapt::kDibCannotCreate}}) {
        std::string path = c.path;
        EXPECT_EQ(SavePNG(c.dib, path.data()), c.code) << c.name;
        EXPECT_EQ(dib_test::read_file(target), kOldContents) << c.name;
        EXPECT_EQ(dib_test::folder_entries(folder.path()), std::vector<std::string>{"old.png"}) << c.name;
    }

    ScratchDisk full("size=64k");
    if (!full.mounted()) GTEST_SKIP() << full.why();
    Bitmap big(noise(200, 150));  // about 90 KB that no compression makes smaller
    Dib big_dib(MakeDibFormat(big.get(), 24, BI_RGB, HPALETTE()));
    target = full.file("old.png");
    ASSERT_TRUE(dib_test::write_file(target, kOldContents));
    EXPECT_EQ(SavePNG(big_dib.get(), target.data()), kapt::kDibDiskFull);
    EXPECT_EQ(dib_test::read_file(target), kOldContents);
    EXPECT_EQ(dib_test::folder_entries(full.path()), std::vector<std::string>{"old.png"});
    EXPECT_EQ(SavePNG(good.get(), target.data()), kapt::kDibOk) << "a small picture fits: the disk works";

    ScratchDisk read_only("size=1m");
    ASSERT_TRUE(read_only.mounted());
    target = read_only.file("old.png");
    ASSERT_TRUE(dib_test::write_file(target, kOldContents));
    ASSERT_TRUE(read_only.make_read_only()) << std::strerror(errno);
    EXPECT_EQ(SavePNG(good.get(), target.data()), kapt::kDibCannotCreate);
    EXPECT_EQ(dib_test::read_file(target), kOldContents);
    EXPECT_EQ(dib_test::folder_entries(read_only.path()), std::vector<std::string>{"old.png"});
}
