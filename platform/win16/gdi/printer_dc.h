// The printer DC: a page of a CUPS destination at kPrinterDpi. The page is kept as the list of
// pictures placed on it, each at its own resolution with the rectangle it covers, and becomes
// a PDF at EndDoc; a picture stretched to a whole sheet costs what the picture costs, not a
// page-sized raster, and stays sharp. Only StretchDIBits puts anything on the page; the other
// drawing calls find no pixels to draw into and leave it as it is.
#pragma once

#include <string>
#include <vector>

#include "gdi/objects.h"
#include "print/cups_client.h"

namespace win16::gdi {

inline constexpr int kPrinterDpi = 300;

struct PlacedPicture {
    Rect place;           // device pixels; may reach past the printable area, which clips it
    PixelBuffer pixels;   // the part of the source that was asked for, top row first
};

struct PrinterState {
    enum class Phase { Idle, InDocument, InPage };

    print::Destination destination;
    Phase phase = Phase::Idle;
    std::string title;
    std::vector<std::vector<PlacedPicture>> pages;  // finished pages
    std::vector<PlacedPicture> page;                // the page being drawn

    // The printable area in device pixels.
    int width() const;
    int height() const;
};

bool names_printer(LPCSTR driver);
// A DC for the destination named by device (null or "" for the default); 0 with the reason in
// GetPrintError when there is none.
HDC create_printer_dc(LPCSTR device);
// A DC for a destination already looked up (tests give one of their own; no CUPS involved).
HDC create_printer_dc_for(const print::Destination& destination);
PrinterState* printer_of(HDC);
int printer_device_caps(const PrinterState& printer, int index);

// StretchDIBits onto a printer DC: the part `from` of source, mirrored as asked, covering `to`
// (device pixels). False when the DC is not in a document.
bool place_on_page(DcObject& dc, Rect to, const PixelBuffer& source, Rect from, bool mirror_x, bool mirror_y);

// The finished pages of the document as a PDF (EndDoc sends it). Throws std::bad_alloc.
std::vector<uint8_t> document_pdf(const PrinterState& printer);

// The reason GetPrintError gives; a message, when there is one, goes to stderr for the user.
void set_print_error(print::PrintError error, const std::string& message = {});

}  // namespace win16::gdi
