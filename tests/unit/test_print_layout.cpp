// Where PrintDibJob puts a picture: best fit, stretch and scale on the printable area, and the
// factors a user can type that make no sense.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "print_layout.h"

using kapt::LayoutError;
using kapt::PrintArea;
using kapt::PrintPlacement;

namespace {

// The last two fields are brace-filled by position: an area is width, height, then dots per inch
// across and down; a placement is x, y, width, height on the page, then the same four for the
// source rectangle in picture pixels.
struct LayoutCase {
    const char* what;
    int mode;
    int16_t x_factor, y_factor;
    int picture_width, picture_height;
    PrintArea area;
    PrintPlacement expected;
};

// Puts all eight fields into one text, so a single comparison covers the whole placement and a
// failure prints both versions in full.
std::string describe(const PrintPlacement& p) {
    return "at " + std::to_string(p.x) + "," + std::to_string(p.y) + " size " + std::to_string(p.width) + "x" +
           std::to_string(p.height) + " from " + std::to_string(p.source_x) + "," + std::to_string(p.source_y) + " " +
           std::to_string(p.source_width) + "x" + std::to_string(p.source_height);
}

}  // namespace

// Mode 1 is best fit, 2 stretch, 3 scale. In scale mode a length is pixels * factor * dpi / 96,
// worked out separately across and down, so 96 pixels at 600 by 150 dpi become 600 by 150.
TEST(PrintLayout, PlacesThePictureAsEachModeSays) {
    // A4 at 300 dpi with quarter-inch margins is 2330 x 3358 device pixels.
    const PrintArea a4{2330, 3358, 300, 300};
    // Fractions are dropped: 3 x 2 on a4 gives a height of 2330 * 2 / 3 = 1553, and half of the
    // 1805 rows left over puts it at 902. In the cut case one source pixel covers 300 / 96 = 3.125
    // device pixels, so 2330 needs 745.6 of them: 746 are sent and come out 2331 wide, one past
    // the edge. Down the page 3200 / 3.125 is exactly 1024.
    const LayoutCase cases[] = {
        {"best fit, wide picture: full width, centred vertically", 1, 0, 0, 200, 100, {1000, 2000, 300, 300},
         {0, 750, 1000, 500, 0, 0, 200, 100}},
        {"best fit, tall picture: full height, centred across", 1, 0, 0, 100, 400, {1000, 2000, 300, 300},
         {250, 0, 500, 2000, 0, 0, 100, 400}},
        {"best fit, a small picture grows", 1, 0, 0, 3, 2, a4, {0, 902, 2330, 1553, 0, 0, 3, 2}},
        {"stretch: the whole printable area", 2, 0, 0, 640, 480, a4, {0, 0, 2330, 3358, 0, 0, 640, 480}},
        {"stretch ignores the factors", 2, -4, 0, 10, 10, a4, {0, 0, 2330, 3358, 0, 0, 10, 10}},
        {"scale 1: screen size (96 pixels an inch), centred", 3, 1, 1, 96, 48, {1000, 2000, 300, 300},
         {350, 925, 300, 150, 0, 0, 96, 48}},
        {"scale 2 by 3", 3, 2, 3, 96, 48, {1000, 2000, 300, 300}, {200, 775, 600, 450, 0, 0, 96, 48}},
        {"scale at another resolution", 3, 1, 1, 96, 96, {1000, 1000, 600, 150}, {200, 425, 600, 150, 0, 0, 96, 96}},
        {"scale too large: cut at the page, the part that shows is sent", 3, 1, 1, 1920, 1080, {2330, 3200, 300, 300},
         {0, 0, 2331, 3200, 0, 0, 746, 1024}},
        {"scale by the largest factor: one source pixel covers the page", 3, 32767, 32767, 1920, 1080, a4,
         {0, 0, 102396, 102396, 0, 0, 1, 1}},
    };
    // A refused case ends the test at once, since there would be no placement worth comparing.
    for (const LayoutCase& c : cases) {
        PrintPlacement got;
        ASSERT_EQ(kapt::plan_print(c.mode, c.x_factor, c.y_factor, c.picture_width, c.picture_height, c.area, got),
                  LayoutError::None)
            << c.what;
        EXPECT_EQ(describe(got), describe(c.expected)) << c.what;
    }
}

// Only scale mode judges the factors; the stretch case with -4 above is accepted. INT16_MIN in
// both places checks that two equal negative factors do not pass as a sound pair, and 0xFFFF
// arrives as 65535 because the mode is an int.
TEST(PrintLayout, RefusesFactorsAndModesThatMakeNoSense) {
    const PrintArea area{2330, 3358, 300, 300};
    struct Bad {
        int mode;
        int16_t x, y;
        LayoutError expected;
    } cases[] = {
        {3, 0, 1, LayoutError::BadScale},       {3, 1, 0, LayoutError::BadScale},
        {3, -1, 5, LayoutError::BadScale},      {3, 5, -2, LayoutError::BadScale},
        {3, INT16_MIN, INT16_MIN, LayoutError::BadScale},
        {0, 1, 1, LayoutError::BadMode},        {4, 1, 1, LayoutError::BadMode},
        {0xFFFF, 1, 1, LayoutError::BadMode},
    };
    for (const Bad& c : cases) {
        PrintPlacement got;
        EXPECT_EQ(kapt::plan_print(c.mode, c.x, c.y, 640, 480, area, got), c.expected)
            << "mode " << c.mode << " factors " << c.x << "," << c.y;
    }
    PrintPlacement got;
    // Both calls use best fit, where the factors do not count, so the zero width of the area or of
    // the picture is what brings the refusal.
    EXPECT_EQ(kapt::plan_print(1, 0, 0, 640, 480, PrintArea{0, 3358, 300, 300}, got), LayoutError::NoRoom);
    EXPECT_EQ(kapt::plan_print(1, 0, 0, 0, 480, area, got), LayoutError::NoRoom);
}

// Over many shapes: best fit stays inside, touches two opposite edges, keeps the proportions to
// a pixel and is centred; scale never sends an empty picture nor starts off the page.
TEST(PrintLayout, KeepsItsPromisesForEveryShape) {
    // All pairs of sides on all areas make 11 * 11 * 4 = 484 shapes, among them 32767 x 1 strips,
    // a page of a single pixel and one whose resolution differs across and down.
    const int sides[] = {1, 2, 3, 17, 96, 479, 640, 1080, 1920, 4000, 32767};
    const PrintArea areas[] = {{2330, 3358, 300, 300}, {3358, 2330, 300, 300}, {1, 1, 72, 72}, {501, 77, 600, 150}};
    for (const PrintArea& area : areas)
        for (int w : sides)
            for (int h : sides) {
                std::string where = std::to_string(w) + "x" + std::to_string(h) + " on " + std::to_string(area.width) +
                                    "x" + std::to_string(area.height);
                PrintPlacement fit;
                ASSERT_EQ(kapt::plan_print(1, 0, 0, w, h, area, fit), LayoutError::None) << where;
                EXPECT_GE(fit.x, 0) << where;
                EXPECT_GE(fit.y, 0) << where;
                EXPECT_LE(fit.x + fit.width, area.width) << where;
                EXPECT_LE(fit.y + fit.height, area.height) << where;
                EXPECT_TRUE(fit.width == area.width || fit.height == area.height) << where;
                // The two margins may differ by one because an odd remainder cannot be halved:
                // 1805 splits into 902 and 903.
                EXPECT_LE(std::abs(fit.x - (area.width - fit.x - fit.width)), 1) << where;
                EXPECT_LE(std::abs(fit.y - (area.height - fit.y - fit.height)), 1) << where;
                // Proportions: the error of the cross product stays within one device pixel.
                int64_t cross = int64_t{fit.width} * h - int64_t{fit.height} * w;
                // One pixel too many or too few in height moves the product by w, and in width by
                // h, hence the bound. For 3 x 2 on 2330 x 1553 it is 4660 - 4659 = 1, within 3.
                // Resolution plays no part here, not even on the 600 by 150 area.
                EXPECT_LE(std::llabs(cross), std::max<int64_t>(w, h)) << where;

                // The largest factor makes one source pixel wider than any of these areas: even at
                // 72 dpi it is 32767 * 72 / 96 = 24575 device pixels.
                for (int16_t factor : {int16_t{1}, int16_t{7}, int16_t{32767}}) {
                    PrintPlacement scaled;
                    ASSERT_EQ(kapt::plan_print(3, factor, factor, w, h, area, scaled), LayoutError::None) << where;
                    EXPECT_GE(scaled.source_width, 1) << where;
                    EXPECT_GE(scaled.source_height, 1) << where;
                    EXPECT_LE(scaled.source_width, w) << where;
                    EXPECT_LE(scaled.source_height, h) << where;
                    // A single pixel at factor 1 and 72 dpi measures 0.75 device pixels, so
                    // dropping the fraction alone would leave nothing to draw.
                    EXPECT_GE(scaled.width, 1) << where;
                    EXPECT_GE(scaled.x, 0) << where;
                    EXPECT_LT(scaled.x, area.width) << where;
                    EXPECT_LT(scaled.y, area.height) << where;
                    // Whatever is cut, the sent part still covers the page up to its edge.
                    if (scaled.source_width < w) {
                        // A cut must round the number of source pixels up. With 745 instead of 746
                        // in the example above, the picture would end at 2328 and leave a blank
                        // strip before 2330.
                        EXPECT_GE(scaled.x + scaled.width, area.width) << where;
                    }
                }
            }
}
