/*
 * Creates printer DCs, answers questions about the device, and records pictures on the page being
 * drawn. Creation fills in a destination, makes sure its paper leaves at least one dot each way,
 * and adds a DC with default objects selected. Each picture is then cut to the source, mirrored
 * and scaled into device dots, and appended with its own copy of the pixels to the PrinterState
 * the DC holds. The phase in that state is shared with the document calls: drawing is refused
 * until a document has started, and the first picture opens a page.
 */
#include "gdi/printer_dc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>

#include "gdi/gdi_state.h"

namespace win16::gdi {

namespace {
constexpr int kHundredthsPerInch = 2540;

int to_dots(int hundredths_mm) {
    // The product is formed in 64 bits so that a large length cannot overflow before the division,
    // and the fraction is dropped. A width of 21000 gives 21000 * 300 / 2540 = 2480 dots.
    return static_cast<int>(static_cast<long long>(hundredths_mm) * kPrinterDpi / kHundredthsPerInch);
}

HDC add_printer_dc(std::shared_ptr<PrinterState> printer) {
    GdiState& s = state();
    DcObject dc;
    dc.kind = DcKind::Printer;
    dc.printer = std::move(printer);
    dc.attributes.bitmap = s.default_bitmap;
    dc.attributes.brush = HBRUSH(s.stock[WHITE_BRUSH]);
    dc.attributes.pen = HPEN(s.stock[BLACK_PEN]);
    dc.attributes.font = HFONT(s.stock[SYSTEM_FONT]);
    dc.attributes.palette = HPALETTE(s.stock[DEFAULT_PALETTE]);
    // The size is read through dc.printer because the parameter was moved from above and is now
    // null.
    dc.clip = Rect{0, 0, dc.printer->width(), dc.printer->height()};
    return HDC(s.add(std::move(dc)));
}

// The pixels of `from` (inside source), mirrored as asked.
PixelBuffer copy_part(const PixelBuffer& source, Rect from, bool mirror_x, bool mirror_y) {
    PixelBuffer part(from.width(), from.height());
    for (int y = 0; y < part.height; ++y) {
        // right and bottom lie one past the last pixel, hence the - 1. With rows 10 to 20
        // mirrored, output row 0 reads row 19 and output row 9 reads row 10.
        int sy = mirror_y ? from.bottom - 1 - y : from.top + y;
        const uint32_t* in = source.row(sy);
        uint32_t* out = part.row(y);
        for (int x = 0; x < part.width; ++x) out[x] = in[mirror_x ? from.right - 1 - x : from.left + x];
    }
    return part;
}
}  // namespace

int PrinterState::width() const { return to_dots(destination.paper.printable_width()); }
int PrinterState::height() const { return to_dots(destination.paper.printable_length()); }

bool names_printer(LPCSTR driver) {
    static constexpr char kPrinter[] = "PRINTER";
    if (!driver) return false;
    // The count includes the terminator, so PRINTERS fails at its last letter and a shorter name
    // fails at its own terminator, before anything past its end is read. Letter case is ignored.
    for (size_t i = 0; i < sizeof kPrinter; ++i) {
        char c = driver[i];
        // toupper is undefined for negative values, which a plain char may hold, hence the cast.
        if (std::toupper(static_cast<unsigned char>(c)) != kPrinter[i]) return false;
        if (c == '\0') return true;
    }
    return false;
}

void set_print_error(print::PrintError error, const std::string& message) {
    // PrintError::None is stored like any other value, which is how a successful call clears an
    // older reason.
    state().last_print_error = static_cast<int>(error);
    if (!message.empty()) std::fprintf(stderr, "pictavo: printing: %s\n", message.c_str());
}

HDC create_printer_dc(LPCSTR device) {
    try {
        auto printer = std::make_shared<PrinterState>();
        std::string message;
        print::PrintError error = print::find_destination(device, printer->destination, message);
        // The paper can be measured once the lookup has filled in the destination, so the error is
        // tested first.
        if (error == print::PrintError::None && (printer->width() <= 0 || printer->height() <= 0)) {
            error = print::PrintError::NoDestination;
            message = "the printer's paper leaves nothing to print on";
        }
        set_print_error(error, message);
        return error == print::PrintError::None ? add_printer_dc(std::move(printer)) : HDC();
    } catch (const std::bad_alloc&) {
        set_print_error(print::PrintError::NoMemory);
        return HDC();
    }
}

HDC create_printer_dc_for(const print::Destination& destination) {
    try {
        auto printer = std::make_shared<PrinterState>();
        printer->destination = destination;
        // No reason is recorded for unusable paper here; the null handle is the whole answer.
        if (printer->width() <= 0 || printer->height() <= 0) return HDC();
        return add_printer_dc(std::move(printer));
    } catch (const std::bad_alloc&) {
        set_print_error(print::PrintError::NoMemory);
        return HDC();
    }
}

PrinterState* printer_of(HDC hdc) {
    DcObject* dc = find_dc(hdc);
    // The pointer is borrowed from the DC, which owns the state, so it must not be kept once the
    // DC is gone.
    return dc && dc->kind == DcKind::Printer ? dc->printer.get() : nullptr;
}

int printer_device_caps(const PrinterState& printer, int index) {
    const print::Paper& paper = printer.destination.paper;
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASPRINTER;
    // The paper is measured in hundredths of a millimetre, so 21000 reports 210.
    case HORZSIZE: return paper.printable_width() / 100;  // millimetres
    case VERTSIZE: return paper.printable_length() / 100;
    case HORZRES: return printer.width();
    case VERTRES: return printer.height();
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_DI_BITMAP | RC_STRETCHDIB;  // no BitBlt: the page keeps pictures, not pixels
    case LOGPIXELSX:
    case LOGPIXELSY: return kPrinterDpi;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

bool place_on_page(DcObject& dc, Rect to, const PixelBuffer& source, Rect from, bool mirror_x, bool mirror_y) {
    PrinterState* printer = dc.printer.get();
    if (!printer || printer->phase == PrinterState::Phase::Idle) {
        set_print_error(print::PrintError::BadState);
        return false;
    }
    // The phase changes before the empty checks below, so even a picture that covers nothing opens
    // a page.
    printer->phase = PrinterState::Phase::InPage;  // drawing starts a page of itself, as on the platform
    // Only the part of the source that exists is drawn; the destination shrinks in proportion.
    Rect inside = intersect(from, source.bounds());
    // Returning here for an empty source part also keeps scale from dividing by a zero width or
    // height.
    if (inside.empty() || to.empty()) return true;
    // Edges are scaled rather than sizes, so parts that share an edge in the source share it on
    // the page too. With from 0 to 100 and to 0 to 300, edge 25 lands on 75.
    auto scale = [](int edge, int from_start, int from_size, int to_start, int to_size) {
        return to_start + static_cast<int>(static_cast<long long>(edge - from_start) * to_size / from_size);
    };
    Rect mirrored_inside = inside;  // `inside` as the destination sees it, after mirroring
    // Mirroring moves the missing part to the other side. With from -20 to 80 and inside 0 to 80,
    // the mirrored span is -20 to 60; on a destination 0 to 100 that covers 0 to 80 instead of 20
    // to 100.
    if (mirror_x) {
        mirrored_inside.left = from.left + from.right - inside.right;
        mirrored_inside.right = from.left + from.right - inside.left;
    }
    if (mirror_y) {
        mirrored_inside.top = from.top + from.bottom - inside.bottom;
        mirrored_inside.bottom = from.top + from.bottom - inside.top;
    }
    Rect place{scale(mirrored_inside.left, from.left, from.width(), to.left, to.width()),
               scale(mirrored_inside.top, from.top, from.height(), to.top, to.height()),
               scale(mirrored_inside.right, from.left, from.width(), to.left, to.width()),
               scale(mirrored_inside.bottom, from.top, from.height(), to.top, to.height())};
    // Rounding down can leave a thin strip with no dots at all, which counts as drawn.
    if (place.empty()) return true;
    try {
        // The pixels are copied, so the caller may change or free its source before the document
        // ends.
        printer->page.push_back(PlacedPicture{place, copy_part(source, inside, mirror_x, mirror_y)});
    } catch (const std::bad_alloc&) {
        set_print_error(print::PrintError::NoMemory);
        return false;
    }
    return true;
}

}  // namespace win16::gdi
