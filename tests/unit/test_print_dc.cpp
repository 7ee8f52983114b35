// The printer DC without a print system: a destination of the test's own, pictures placed with
// StretchDIBits, the document as the PDF EndDoc would send, read back by pdftoppm. And what the
// DC does when CUPS cannot be reached.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/printer_dc.h"
#include "internal/gdi_internal.h"
#include "scoped_system.h"
#include "test_print_support.h"

using print_test::hex;
using print_test::near;
using win16::gdi::PrinterState;

namespace {

// Two inches by one with a tenth of an inch all round: 540 x 240 device pixels to print on.
win16::print::Destination small_sheet() {
    win16::print::Destination d;
    d.name = "test";
    d.paper = win16::print::Paper{"test", 5080, 2540, 254, 254, 254, 254};
    return d;
}

constexpr uint32_t kTop[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
constexpr uint32_t kBottom[4] = {0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};

// A packed 24-bit DIB of 4 x 2 pixels, bottom-up as most DIBs are.
std::vector<uint8_t> four_by_two() {
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 2 * 12);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 4;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = 24;
    std::memcpy(dib.data(), &h, sizeof h);
    uint8_t* bits = dib.data() + sizeof h;
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x) {
            uint32_t c = row == 0 ? kBottom[x] : kTop[x];  // the first row stored is the bottom one
            uint8_t* p = bits + row * 12 + x * 3;
            p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c >> 16);
        }
    return dib;
}

int stretch(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const std::vector<uint8_t>& dib) {
    return StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, dib.data() + sizeof(BITMAPINFOHEADER),
                         reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
}

class PrinterDcTest : public ::testing::Test {
protected:
    win16::testing::ScopedSystem system_;
    HDC dc_ = win16::gdi::create_printer_dc_for(small_sheet());
    void TearDown() override { DeleteDC(dc_); }
};

}  // namespace

TEST_F(PrinterDcTest, DescribesThePrintableAreaAt300Dpi) {
    ASSERT_TRUE(dc_);
    struct Cap {
        int index, value;
    } caps[] = {{TECHNOLOGY, DT_RASPRINTER}, {HORZRES, 540}, {VERTRES, 240}, {HORZSIZE, 45}, {VERTSIZE, 20},
                {LOGPIXELSX, 300},           {LOGPIXELSY, 300}};
    for (const Cap& c : caps) EXPECT_EQ(GetDeviceCaps(dc_, c.index), c.value) << "index " << c.index;
    EXPECT_EQ(GetDeviceCaps(dc_, RASTERCAPS) & (RC_STRETCHDIB | RC_BITBLT), RC_STRETCHDIB) << "only StretchDIBits draws";
}

TEST_F(PrinterDcTest, RefusesDocumentCallsOutOfOrder) {
    auto dib = four_by_two();
    DOCINFO info{sizeof(DOCINFO), "order", nullptr};
    EXPECT_EQ(StartPage(dc_), SP_ERROR);
    EXPECT_EQ(GetPrintError(), PRERR_BADSTATE);
    EXPECT_EQ(stretch(dc_, 0, 0, 10, 10, 0, 0, 4, 2, dib), 0) << "nothing goes on a page outside a document";
    EXPECT_EQ(EndDoc(dc_), SP_ERROR);
    ASSERT_GT(StartDoc(dc_, &info), 0);
    EXPECT_EQ(StartDoc(dc_, &info), SP_ERROR) << "one document at a time";
    EXPECT_EQ(EndPage(dc_), SP_ERROR) << "no page started";
    EXPECT_GT(AbortDoc(dc_), 0);
    EXPECT_EQ(AbortDoc(dc_), SP_ERROR);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(StartDoc(screen, &info), SP_ERROR) << "the screen is no printer";
    DeleteDC(screen);
}

TEST_F(PrinterDcTest, PutsPicturesOnThePageWhereStretchDIBitsSays) {
    auto dib = four_by_two();
    DOCINFO info{sizeof(DOCINFO), "cells", nullptr};
    ASSERT_GT(StartDoc(dc_, &info), 0);
    // Page 1: the whole picture in 100-pixel cells at (40,20).
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(stretch(dc_, 40, 20, 400, 200, 0, 0, 4, 2, dib), 2);
    ASSERT_GT(EndPage(dc_), 0);
    // Page 2: the same, mirrored left to right by a negative width.
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(stretch(dc_, 440, 20, -400, 200, 0, 0, 4, 2, dib), 2);
    ASSERT_GT(EndPage(dc_), 0);
    // Page 3: the middle two pixels of the bottom row (source rows count from the bottom) over
    // the whole printable area.
    ASSERT_GT(StartPage(dc_), 0);
    EXPECT_EQ(stretch(dc_, 0, 0, 540, 240, 1, 0, 2, 1, dib), 1);
    ASSERT_GT(EndPage(dc_), 0);

    std::vector<uint8_t> pdf = win16::gdi::document_pdf(*win16::gdi::printer_of(dc_));
    EXPECT_EQ(print_test::pdf_info(pdf, "Pages"), "3");
    EXPECT_EQ(print_test::pdf_info(pdf, "Page size"), "144 x 72 pts");
    EXPECT_EQ(print_test::pdf_info(pdf, "Title"), "cells");
    // Rendered at 300 dpi, a page pixel is a device pixel moved by the 30-pixel margin.
    auto first = print_test::render_pdf(pdf, 300, 1), mirrored = print_test::render_pdf(pdf, 300, 2),
         part = print_test::render_pdf(pdf, 300, 3);
    ASSERT_TRUE(first && mirrored && part);
    ASSERT_EQ(first->width, 600);
    ASSERT_EQ(first->height, 300);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 2; ++row) {
            uint32_t want = row == 0 ? kTop[col] : kBottom[col];
            int x = 30 + 40 + 50 + 100 * col, y = 30 + 20 + 50 + 100 * row;
            EXPECT_TRUE(near(first->at(x, y), want)) << col << "," << row << ": " << hex(first->at(x, y));
            uint32_t flipped = row == 0 ? kTop[3 - col] : kBottom[3 - col];
            EXPECT_TRUE(near(mirrored->at(x, y), flipped)) << col << "," << row << ": " << hex(mirrored->at(x, y));
        }
    EXPECT_EQ(first->at(30 + 35, 30 + 120), 0xFFFFFFu) << "left of the picture";
    EXPECT_EQ(first->at(30 + 445, 30 + 120), 0xFFFFFFu) << "right of the picture";
    EXPECT_TRUE(near(part->at(30 + 135, 150), kBottom[1])) << hex(part->at(165, 150));
    EXPECT_TRUE(near(part->at(30 + 405, 150), kBottom[2])) << hex(part->at(435, 150));
    EXPECT_EQ(part->at(10, 150), 0xFFFFFFu) << "the margin stays blank";
    EXPECT_GT(AbortDoc(dc_), 0);
}

TEST(PrinterDc, FailsAtOnceWithTheReasonWhenCupsIsNotThere) {
    win16::testing::ScopedSystem system;
    dib_test::TempFolder folder;
    std::string missing = folder.file("no-such-cups.sock");
    print_test::ScopedEnv server("CUPS_SERVER", missing.c_str());
    for (const char* name : {"PRINTER", "printer"}) {
        EXPECT_FALSE(CreateDC(name, nullptr, nullptr, nullptr)) << name;
        EXPECT_EQ(GetPrintError(), PRERR_NOSERVER) << name;
    }
    EXPECT_FALSE(CreateDC("PRINTER", "some-queue", nullptr, nullptr));
    EXPECT_EQ(GetPrintError(), PRERR_NOSERVER);
    EXPECT_FALSE(CreateDC("LASERJET", nullptr, nullptr, nullptr)) << "an unknown driver makes no DC";

    // A document made while CUPS was there, ended after it went: an error, not a silent success.
    HDC dc = win16::gdi::create_printer_dc_for(small_sheet());
    DOCINFO info{sizeof(DOCINFO), "gone", nullptr};
    auto dib = four_by_two();
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_EQ(stretch(dc, 0, 0, 40, 20, 0, 0, 4, 2, dib), 2);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(GetPrintError(), PRERR_NOSERVER);
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "the document is over";
    DeleteDC(dc);
    EXPECT_EQ(win16::gdi::live_object_count(), 0u);
}
