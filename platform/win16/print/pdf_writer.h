// A minimal PDF 1.4 writer for printed pages: each page holds pictures placed at a position and
// size in points, drawn through a clip rectangle (the printable area). The pictures go in at
// their own resolution as Flate-compressed RGB images; the PDF reader does the scaling, so the
// file stays small and a stretched screen picture keeps sharp edges.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace win16::print {

// A rectangle in points, measured from the page's top-left corner (PDF itself measures from the
// bottom-left; the writer turns it over).
struct PdfBox {
    double left = 0, top = 0, width = 0, height = 0;
};

struct PdfImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, width * height, top row first
    PdfBox place;
};

struct PdfPage {
    double width = 0, height = 0;  // the sheet, in points
    PdfBox clip;                   // nothing is drawn outside it
    std::vector<PdfImage> images;
};

// The whole file. title goes into the document information (any bytes; escaped). Throws
// std::bad_alloc when memory runs out, std::runtime_error if compression fails.
std::vector<uint8_t> write_pdf(std::span<const PdfPage> pages, std::string_view title);

}  // namespace win16::print
