// ReportDibError: the user reads what went wrong, in words, never a bare number.
#include "error_codes.h"
#include "imaging.h"

namespace kapt {

// Turns a numeric error code into a fixed English sentence and shows it in a message box.
// ReportDibError filters out success first, then hands other codes to dib_error_text. The texts
// are string literals, so callers may keep the pointer and must not free it.
const char* dib_error_text(WORD code) {
    switch (code) {
    case kDibCannotCreate:
        return "The file could not be created. Check that the folder exists and that you may write in it.";
    case kDibWriteFailed: return "The file could not be written. The picture was not saved.";
    case kDibBadDib: return "The picture could not be converted into a bitmap file.";
    case kDibNoMemory: return "There is not enough memory to complete this operation.";
    case kDibDiskFull: return "The disk is full. Free some space or choose another disk, then try again.";
    case kDibCannotReplace:
        return "The existing file could not be replaced. It may be a folder, or the folder may not allow it.";
    case kDibBadPath: return "The file name is not valid.";
    case kDibNoPrinter: return "No printer is installed. Install a printer and try again.";
    case kDibPrinterRefused: return "The printer did not accept the job.";
    case kDibPrintCancelled: return "Printing was cancelled.";
    case kDibPrintUnavailable:
        return "Printing is not available: the print system does not answer. Check that CUPS is running.";
    case kDibBadScale: return "The scale factors must be whole numbers from 1 upward.";
    case kDibBadPrintMode: return "The print layout must be best fit, stretch to page or scale.";
    // Catches codes without a case above, so the result is never null; a newly added code reads as
    // this general text until it gets its own case.
    default: return "The operation could not be completed because of an unexpected error.";
    }
}

}  // namespace kapt

void FAR PASCAL ReportDibError(WORD wCode) {
    // Success has no case in the switch, so without this return it would be reported as an
    // unexpected error.
    if (wCode == kapt::kDibOk) return;
    // The empty HWND names no owner window, so callers need not supply one.
    MessageBox(HWND(), kapt::dib_error_text(wCode), "Pictavo", MB_OK | MB_ICONSTOP);
}
