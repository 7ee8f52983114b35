// The PDF writer, read back by poppler (pdftoppm, pdfinfo): pictures land where they were
// placed, at the size asked, in their exact colours, cut by the clip rectangle; titles of any
// bytes keep the file valid. And the job title and fallback paper rules.
#include <gtest/gtest.h>

#include "print/job_title.h"
#include "print/paper.h"
#include "print/pdf_writer.h"
#include "test_print_support.h"

using print_test::hex;
using print_test::near;
using win16::print::PdfImage;
using win16::print::PdfPage;

namespace {

// Four by two pixels, every one its own colour.
PdfImage eight_colours() {
    PdfImage image;
    image.width = 4;
    image.height = 2;
    image.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};
    return image;
}

}  // namespace

TEST(PdfWriter, PutsEachPictureWhereItWasPlacedInItsColours) {
    // At 72 dpi a point is a pixel: the 4 x 2 picture at (20,10) sized 80 x 40 has 20-pixel cells.
    PdfImage image = eight_colours();
    image.place = {20, 10, 80, 40};
    PdfPage page{200, 100, {0, 0, 200, 100}, {image}};
    auto pdf = win16::print::write_pdf({&page, 1}, "Cells");
    EXPECT_EQ(print_test::pdf_info(pdf, "Page size"), "200 x 100 pts");
    EXPECT_EQ(print_test::pdf_info(pdf, "Title"), "Cells");
    auto shown = print_test::render_pdf(pdf, 72);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->width, 200);
    ASSERT_EQ(shown->height, 100);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            uint32_t want = image.pixels[static_cast<size_t>(row * 4 + col)];
            // Every pixel of the cell but a one-pixel rim, where readers may blend.
            for (int y = 11 + row * 20; y < 29 + row * 20; ++y)
                for (int x = 21 + col * 20; x < 39 + col * 20; ++x)
                    ASSERT_TRUE(near(shown->at(x, y), want)) << "cell " << col << "," << row << " pixel " << x << ","
                                                             << y << ": " << hex(shown->at(x, y)) << " not " << hex(want);
        }
    for (auto [x, y] : {std::pair{19, 30}, {101, 30}, {60, 9}, {60, 51}, {0, 0}, {199, 99}})
        EXPECT_EQ(shown->at(x, y), 0xFFFFFFu) << "outside the picture at " << x << "," << y;
}

TEST(PdfWriter, CutsPicturesAtTheClipAndWritesEveryPage) {
    // The picture reaches past the clip on the right; the second page is blank.
    PdfImage image = eight_colours();
    image.place = {40, 20, 400, 200};  // 100-point cells
    PdfPage first{300, 300, {20, 20, 200, 150}, {image}};
    PdfPage second{300, 300, {0, 0, 300, 300}, {}};
    std::vector<PdfPage> pages{first, second};
    // A title that would break a careless writer: parentheses, backslash, a control byte.
    auto pdf = win16::print::write_pdf(pages, "a(b)c\\d\x01");
    EXPECT_EQ(print_test::pdf_info(pdf, "Pages"), "2");
    EXPECT_EQ(print_test::pdf_info(pdf, "Title").substr(0, 7), "a(b)c\\d");
    auto shown = print_test::render_pdf(pdf, 72);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(near(shown->at(90, 70), 0xFF0000)) << hex(shown->at(90, 70));
    EXPECT_TRUE(near(shown->at(190, 70), 0x00FF00)) << hex(shown->at(190, 70)) << ": inside the clip";
    EXPECT_TRUE(near(shown->at(190, 150), 0x00FFFF)) << hex(shown->at(190, 150));
    EXPECT_EQ(shown->at(230, 70), 0xFFFFFFu) << "right of the clip";
    EXPECT_EQ(shown->at(190, 190), 0xFFFFFFu) << "below the clip";
    auto blank = print_test::render_pdf(pdf, 72, 2);
    ASSERT_TRUE(blank);
    EXPECT_EQ(std::count(blank->pixels.begin(), blank->pixels.end(), 0xFFFFFFu),
              static_cast<long>(blank->pixels.size()));
}

TEST(PdfWriter, RejectsAnImageWhosePixelsDoNotMatchItsSize) {
    PdfImage image = eight_colours();
    image.width = 5;
    PdfPage page{100, 100, {0, 0, 100, 100}, {image}};
    EXPECT_THROW(win16::print::write_pdf({&page, 1}, "x"), std::invalid_argument);
}

TEST(JobTitle, KeepsTextAndDropsWhatAJobListCannotShow) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"Entire screen", "Entire screen"},
        {"  Notepad - README.TXT \t", "Notepad - README.TXT"},
        {"line\nbreak\x1b[31m", "linebreak[31m"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},         // UTF-8 stays
        {"caf\xe9", "caf\xc3\xa9"},             // Latin-1 becomes UTF-8
        {"\xc2\x85x\x85", "x"},                 // C1 controls go, in either form
        {"\xed\xa0\x80z", "\xc3\xad\xc2\xa0z"},  // a surrogate is not UTF-8: read as Latin-1
        {"", "Pictavo"},
        {"\x01\x02", "Pictavo"},
    };
    for (const Case& c : cases) EXPECT_EQ(win16::print::clean_job_title(c.in), c.out) << c.in;
    EXPECT_EQ(win16::print::clean_job_title(nullptr), "Pictavo");
}

TEST(JobTitle, IsBoundedWithoutCuttingACharacter) {
    std::string euros;
    for (int i = 0; i < 100; ++i) euros += "\xe2\x82\xac";  // three bytes each
    std::string title = win16::print::clean_job_title(euros.c_str());
    EXPECT_EQ(title.size(), win16::print::kMaxJobTitle / 3 * 3);
    EXPECT_EQ(title, euros.substr(0, title.size()));
    // A text with no end within reach is read only so far.
    std::vector<char> endless(win16::print::kMaxTitleInput + 10, 'a');
    EXPECT_EQ(win16::print::clean_job_title(endless.data()).size(), win16::print::kMaxJobTitle);
}

TEST(FallbackPaper, LetterWhereTheLocaleUsesItA4Elsewhere) {
    struct Case {
        const char* locale;
        int width, length;
    } cases[] = {{"en_US.UTF-8", 21590, 27940}, {"es_MX@euro", 21590, 27940}, {"fr_CA", 21590, 27940},
                 {"de_DE.UTF-8", 21000, 29700}, {"en_GB", 21000, 29700},      {"C", 21000, 29700},
                 {"", 21000, 29700}};
    for (const Case& c : cases) {
        auto paper = win16::print::fallback_paper_for_locale(c.locale);
        EXPECT_EQ(paper.width, c.width) << c.locale;
        EXPECT_EQ(paper.length, c.length) << c.locale;
        EXPECT_TRUE(paper.sensible()) << c.locale;
        EXPECT_EQ(paper.left, 635) << c.locale;
    }
    print_test::ScopedEnv all("LC_ALL", nullptr), paper("LC_PAPER", "en_US.UTF-8"), lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(win16::print::fallback_paper().width, 21590) << "LC_PAPER before LANG";
}
