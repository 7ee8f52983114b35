// StartDoc, StartPage, EndPage, EndDoc and AbortDoc on a printer DC, and GetPrintError. EndDoc
// turns the pages into one PDF and hands it to CUPS as one job.
#include <initializer_list>
#include <new>
#include <stdexcept>

#include "gdi/gdi_state.h"
#include "gdi/printer_dc.h"
#include "print/job_title.h"
#include "print/pdf_writer.h"

using namespace win16::gdi;
using win16::print::PrintError;

namespace {

using Phase = PrinterState::Phase;

// A point is 1/72 inch and an inch is 2540 hundredths of a millimetre, so a width of 21000 gives
// about 595.28 points.
double to_points(int hundredths_mm) { return hundredths_mm * 72.0 / 2540.0; }
double dots_to_points(int dots) { return dots * 72.0 / kPrinterDpi; }

// Every document call checks the DC and the order of calls the same way.
PrinterState* printer_in(HDC hdc, std::initializer_list<Phase> allowed) {
    // A handle that is no printer DC and a call made in the wrong phase both record BadState.
    // Success leaves the last error as it was.
    PrinterState* printer = printer_of(hdc);
    if (printer)
        for (Phase phase : allowed)
            if (printer->phase == phase) return printer;
    set_print_error(PrintError::BadState);
    return nullptr;
}

void reset(PrinterState& printer) {
    // The destination is kept, so the same DC can start another document.
    printer.phase = Phase::Idle;
    printer.pages.clear();
    printer.page.clear();
    printer.title.clear();
}

}  // namespace

namespace win16::gdi {

std::vector<uint8_t> document_pdf(const PrinterState& printer) {
    const win16::print::Paper& paper = printer.destination.paper;
    // The corner comes from the paper's margins but the size from whole dots, so the box matches
    // the area the pictures were placed in.
    win16::print::PdfBox printable{to_points(paper.left), to_points(paper.top), dots_to_points(printer.width()),
                                   dots_to_points(printer.height())};
    std::vector<win16::print::PdfPage> pages;
    for (const auto& placed_pictures : printer.pages) {
        win16::print::PdfPage page{to_points(paper.width), to_points(paper.length), printable, {}};
        for (const PlacedPicture& placed : placed_pictures) {
            win16::print::PdfImage image;
            image.width = placed.pixels.width;
            image.height = placed.pixels.height;
            image.pixels = placed.pixels.pixels;
            // Picture positions count from the printable corner, while the PDF places them on the
            // sheet, so the margin is added. With a left margin of 500, dot 300 lands at 14.17 +
            // 72 = 86.17 points.
            image.place = {printable.left + dots_to_points(placed.place.left),
                           printable.top + dots_to_points(placed.place.top), dots_to_points(placed.place.width()),
                           dots_to_points(placed.place.height())};
            page.images.push_back(std::move(image));
        }
        pages.push_back(std::move(page));
    }
    return win16::print::write_pdf(pages, printer.title);
}

}  // namespace win16::gdi

int StartDoc(HDC hdc, const DOCINFO FAR* info) {
    PrinterState* printer = printer_in(hdc, {Phase::Idle});
    if (!printer) return SP_ERROR;
    if (!info) {
        set_print_error(PrintError::BadState);
        return SP_ERROR;
    }
    try {
        // The title is made before the phase changes, so running out of memory leaves the DC idle
        // and StartDoc can be tried again.
        printer->title = win16::print::clean_job_title(info->lpszDocName);
    } catch (const std::bad_alloc&) {
        set_print_error(PrintError::NoMemory);
        return SP_OUTOFMEMORY;
    }
    printer->phase = Phase::InDocument;
    set_print_error(PrintError::None);
    return 1;
}

int StartPage(HDC hdc) {
    // This call is optional before drawing, since place_on_page opens a page itself; once it has,
    // StartPage fails until EndPage. StartPage followed directly by EndPage gives a blank page.
    PrinterState* printer = printer_in(hdc, {Phase::InDocument});
    if (!printer) return SP_ERROR;
    printer->phase = Phase::InPage;
    return 1;
}

int EndPage(HDC hdc) {
    PrinterState* printer = printer_in(hdc, {Phase::InPage});
    if (!printer) return SP_ERROR;
    try {
        // If the list cannot grow, the push throws before the page is moved, so its pictures and
        // the InPage phase remain.
        printer->pages.push_back(std::move(printer->page));
    } catch (const std::bad_alloc&) {
        set_print_error(PrintError::NoMemory);
        return SP_OUTOFMEMORY;
    }
    // A moved-from vector has no promised contents, so it is emptied before the next page uses it.
    printer->page.clear();
    printer->phase = Phase::InDocument;
    return 1;
}

int EndDoc(HDC hdc) {
    PrinterState* printer = printer_in(hdc, {Phase::InDocument, Phase::InPage});
    if (!printer) return SP_ERROR;
    // A page still open when the document ends is printed, not lost.
    if (printer->phase == Phase::InPage && EndPage(hdc) <= 0) {
        reset(*printer);
        return SP_OUTOFMEMORY;
    }
    if (printer->pages.empty()) {
        set_print_error(PrintError::BadState, "the document has no page: nothing was printed");
        reset(*printer);
        return SP_ERROR;
    }
    // This stands unless the job is accepted or memory runs out, so a refused job needs no branch
    // of its own.
    int result = SP_ERROR;
    try {
        std::vector<uint8_t> pdf = document_pdf(*printer);
        std::string message;
        int job_id = 0;
        PrintError error = win16::print::submit_pdf(printer->destination, printer->title, pdf, job_id, message);
        set_print_error(error, message);
        if (error == PrintError::None) result = 1;
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler has to come first to give the
        // out-of-memory result.
        set_print_error(PrintError::NoMemory, "not enough memory to make the document");
        result = SP_OUTOFMEMORY;
    } catch (const std::exception& e) {
        set_print_error(PrintError::NoMemory, std::string("the document could not be made: ") + e.what());
    }
    // Success and failure both end here, after the title and pages have been used: a failed
    // document is dropped, and printing it again means drawing it again.
    reset(*printer);
    return result;
}

int AbortDoc(HDC hdc) {
    PrinterState* printer = printer_in(hdc, {Phase::InDocument, Phase::InPage});
    if (!printer) return SP_ERROR;
    // Nothing has reached CUPS yet, because pages are held in memory until EndDoc, so dropping
    // them is all an abort takes.
    reset(*printer);
    return 1;
}

// The checks come before state() so that the call can be made before start-up. Reading the error
// does not clear it.
int GetPrintError(void) { return win16::booted() && win16::sys().gdi ? state().last_print_error : PRERR_NONE; }
