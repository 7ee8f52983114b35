// The BMP files SaveDIB writes, opened by programs nobody here wrote: Pillow and ImageMagick must
// read every depth and compression without a warning and agree with our reader pixel for pixel.
#include <gtest/gtest.h>

#include "bmp_read.h"
#include "imaging.h"
#include "scoped_system.h"
#include "test_dib_support.h"

using dib_test::Bitmap;
using dib_test::Dib;
using kapt::TruePicture;

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kConvert = "/usr/bin/convert";

// One saved file and what it should hold. The first loop of the test fills these and the second
// checks them, because a single Pillow run converts all the files in between.
struct Written {
    std::string name, path;
    std::vector<uint32_t> ours;      // our reader's pixels
    std::vector<uint32_t> original;  // the picture, when the format holds it exactly
    int width;
    size_t pixels;
};

// Packs raw 8-bit triples into 0xRRGGBB, so the bytes 33 66 99 (hex) become 0x336699. One or two
// bytes left over at the end are dropped, and empty input gives an empty vector.
std::vector<uint32_t> rgb_pixels(const std::vector<uint8_t>& raw) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 2 < raw.size(); i += 3)
        out.push_back((uint32_t{raw[i]} << 16) | (uint32_t{raw[i + 1]} << 8) | raw[i + 2]);
    return out;
}

}  // namespace

TEST(BmpReference, PillowAndImageMagickAgreeWithOurReader) {
    if (access(kPython, X_OK) != 0 || access(kConvert, X_OK) != 0 ||
        !dib_test::run_program({kPython, "-c", "import PIL"}))
        GTEST_SKIP() << "needs python3-pil and imagemagick";
    win16::testing::ScopedSystem sys(640, 480);
    dib_test::TempFolder folder;

    struct Format {
        int bits;
        uint32_t compression;
        const char* name;
    };
    const Format formats[] = {{1, BI_RGB, "rgb1"},  {4, BI_RGB, "rgb4"},   {4, BI_RLE4, "rle4"},
                              {8, BI_RGB, "rgb8"},  {8, BI_RLE8, "rle8"},  {24, BI_RGB, "rgb24"}};
    struct Picture {
        const char* name;
        TruePicture picture;
        bool fits_any;  // few enough colours for every depth
    };
    std::vector<Picture> pictures = {
        {"two-colours", dib_test::few_colours(37, 23, 2), true},
        {"one-pixel", dib_test::blank(1, 1, 0x336699), true},
        {"two-pixels", dib_test::few_colours(2, 1, 2), true},
        {"odd-width", dib_test::few_colours(5, 3, 2), true},
        {"screenshot-16", dib_test::screenshot(161, 101, 16), false},
        {"screenshot-200", dib_test::screenshot(161, 101, 200), false},
        {"photo", dib_test::photo(61, 37), false},
    };

    std::vector<Written> files;
    // The script's arguments are appended as pairs, a BMP to read and the raw file to write, so
    // Python starts once for the whole set.
    std::vector<std::string> pillow = {kPython, std::string(PICTAVO_SOURCE_DIR) + "/tests/tools/bmp_to_rgb.py"};
    for (const Picture& p : pictures) {
        Bitmap bitmap(p.picture);
        size_t colours = dib_test::count_colours(p.picture);
        for (const Format& f : formats) {
            Written w{std::string(p.name) + "-" + f.name, "", {}, {}, p.picture.width, p.picture.pixels.size()};
            w.path = folder.file(w.name + ".bmp");
            Dib dib(MakeDibFormat(bitmap.get(), static_cast<WORD>(f.bits), f.compression, HPALETTE()));
            ASSERT_TRUE(dib) << w.name;
            ASSERT_EQ(SaveDIB(dib.get(), w.path.data()), 0) << w.name;
            kapt::DecodedDib decoded;
            std::string error;
            ASSERT_TRUE(kapt::read_bmp_file(dib_test::read_file(w.path), decoded, error)) << w.name << ": " << error;
            EXPECT_TRUE(decoded.facts.follows_writer_rules()) << w.name;
            w.ours = decoded.pixels;
            // A depth of n bits holds 2^n colours: 16 colours fit in 4 bits, while 200 need 8. If
            // the format loses colours, original stays empty, which switches off the lossless
            // check in the second loop.
            if (f.bits == 24 || colours <= (size_t{1} << f.bits)) w.original = p.picture.pixels;
            // An empty original skips a comparison silently, so the small pictures must prove here
            // that they have one.
            if (p.fits_any) {
                EXPECT_FALSE(w.original.empty()) << w.name;
            }
            pillow.push_back(w.path);
            pillow.push_back(w.path + ".pil");
            // The move comes last because both Pillow arguments are built from w.path.
            files.push_back(std::move(w));
        }
    }
    ASSERT_TRUE(dib_test::run_program(pillow, folder.file("pillow.log")))
        << "Pillow: " << std::string(dib_test::read_file(folder.file("pillow.log")).begin(),
                                    dib_test::read_file(folder.file("pillow.log")).end());

    int lossless = 0;
    for (const Written& w : files) {
        std::string log = folder.file(w.name + ".magick.log");
        // The rgb: prefix asks for bare triples without a header and -depth 8 for one byte per
        // sample, which is the layout rgb_pixels unpacks.
        ASSERT_TRUE(dib_test::run_program({kConvert, w.path, "-depth", "8", "rgb:" + w.path + ".im"}, log)) << w.name;
        // ImageMagick can warn and still exit with success, so the log has to be empty as well.
        auto messages = dib_test::read_file(log);
        EXPECT_TRUE(messages.empty()) << w.name << ": ImageMagick says " << std::string(messages.begin(), messages.end());

        auto by_pillow = rgb_pixels(dib_test::read_file(w.path + ".pil"));
        auto by_magick = rgb_pixels(dib_test::read_file(w.path + ".im"));
        int width = w.width;
        // Our reader is checked against the picture's own pixel count, since lossy formats have no
        // original to compare with.
        EXPECT_EQ(w.ours.size(), w.pixels) << w.name;
        EXPECT_EQ(dib_test::first_difference(by_pillow, w.ours, width), "") << w.name << ": Pillow";
        EXPECT_EQ(dib_test::first_difference(by_magick, w.ours, width), "") << w.name << ": ImageMagick";
        if (!w.original.empty()) {
            EXPECT_EQ(dib_test::first_difference(w.ours, w.original, width), "") << w.name << ": lossless";
            ++lossless;
        }
    }
    // The four small pictures at every format; the 16-colour screenshot at 4, 8 and 24 bits (5
    // formats), the 200-colour one at 8 and 24 bits (3), the photo at 24 bits.
    EXPECT_EQ(lossless, 4 * 6 + 5 + 3 + 1);
}
