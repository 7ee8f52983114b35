// PrintDibJob: one picture, one page, one job, through a printer DC for the default printer.
// The picture goes onto the page with StretchDIBits where print_layout.h puts it; the job is
// named as the caller asks. Printing is quick (the page is handed over as a PDF), so there is
// no progress box and nothing to cancel.
#include <span>
#include <string>

#include "error_codes.h"
#include "dib_layout.h"
#include "imaging.h"
#include "locked_block.h"
#include "print_layout.h"

namespace {

class PrinterDC {
public:
    PrinterDC() : dc_(CreateDC("PRINTER", nullptr, nullptr, nullptr)) {}
    ~PrinterDC() {
        if (dc_) DeleteDC(dc_);
    }
    PrinterDC(const PrinterDC&) = delete;
    PrinterDC& operator=(const PrinterDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// What the layer's reason for a failed print call means for the user.
WORD code_for_print_error() {
    switch (GetPrintError()) {
    case PRERR_NODEST: return kapt::kDibNoPrinter;
    case PRERR_REFUSED: return kapt::kDibPrinterRefused;
    case PRERR_NOMEMORY: return kapt::kDibNoMemory;
    default: return kapt::kDibPrintUnavailable;
    }
}

WORD layout_code(kapt::LayoutError error) {
    switch (error) {
    case kapt::LayoutError::None: return kapt::kDibOk;
    case kapt::LayoutError::BadMode: return kapt::kDibBadPrintMode;
    case kapt::LayoutError::BadScale: return kapt::kDibBadScale;
    case kapt::LayoutError::NoRoom: return kapt::kDibNoPrinter;
    }
    return kapt::kDibPrintUnavailable;
}

// The page with the picture on it, from StartDoc to EndDoc; any failure on the way drops the
// document so that nothing half-made reaches the printer.
WORD print_page(HDC dc, const uint8_t* packed, const kapt::DibLayout& layout, const kapt::PrintPlacement& at,
                LPCSTR job_name) {
    DOCINFO info{static_cast<int16_t>(sizeof(DOCINFO)), job_name, nullptr};
    if (StartDoc(dc, &info) <= 0) return code_for_print_error();
    if (StartPage(dc) <= 0) {
        AbortDoc(dc);
        return code_for_print_error();
    }
    // StretchDIBits counts a bottom-up DIB's source rows from its bottom.
    int source_y = layout.top_down ? at.source_y : layout.height - at.source_y - at.source_height;
    const auto* header = reinterpret_cast<const BITMAPINFO*>(packed);
    if (StretchDIBits(dc, at.x, at.y, at.width, at.height, at.source_x, source_y, at.source_width,
                      at.source_height, packed + layout.bits_offset(), header, DIB_RGB_COLORS, SRCCOPY) == 0) {
        WORD code = GetPrintError() == PRERR_NOMEMORY ? kapt::kDibNoMemory : kapt::kDibBadDib;
        AbortDoc(dc);
        return code;
    }
    if (EndPage(dc) <= 0) {
        AbortDoc(dc);
        return code_for_print_error();
    }
    if (EndDoc(dc) <= 0) return code_for_print_error();
    return kapt::kDibOk;
}

}  // namespace

WORD FAR PASCAL PrintDibJob(HDIB hdib, WORD wMode, WORD wXScale, WORD wYScale, LPSTR lpszJob) {
    kapt::LockedBlock block(hdib);
    kapt::DibLayout layout;
    std::string error;
    if (!kapt::parse_dib_layout(block.bytes(), layout, error)) return kapt::kDibBadDib;
    // The factors are checked before the printer is asked anything: a typing slip is told at once.
    kapt::PrintPlacement placement;
    kapt::PrintArea probe{1, 1, kapt::kScreenDpi, kapt::kScreenDpi};
    if (WORD code = layout_code(kapt::plan_print(wMode, static_cast<int16_t>(wXScale), static_cast<int16_t>(wYScale),
                                                 layout.width, layout.height, probe, placement)))
        return code;
    PrinterDC printer;
    if (!printer.get()) return code_for_print_error();
    kapt::PrintArea area{GetDeviceCaps(printer.get(), HORZRES), GetDeviceCaps(printer.get(), VERTRES),
                         GetDeviceCaps(printer.get(), LOGPIXELSX), GetDeviceCaps(printer.get(), LOGPIXELSY)};
    if (WORD code = layout_code(kapt::plan_print(wMode, static_cast<int16_t>(wXScale), static_cast<int16_t>(wYScale),
                                                 layout.width, layout.height, area, placement)))
        return code;
    return print_page(printer.get(), block.bytes().data(), layout, placement, lpszJob);
}
