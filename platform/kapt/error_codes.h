// The codes SaveDIB and PrintDibJob return, and ReportDibError puts into words. One list for the
// whole library, so that saving and printing never give one number two meanings. 0 is success.
#pragma once

#include "win16.h"

namespace kapt {

enum DibError : WORD {
    kDibOk = 0,
    // Saving
    kDibCannotCreate = 1,   // the folder refuses a new file: missing, read-only, no permission
    kDibWriteFailed = 2,    // writing or flushing the file failed
    kDibBadDib = 3,         // the handle holds no picture we can write
    kDibNoMemory = 4,
    kDibDiskFull = 5,
    kDibCannotReplace = 6,  // the new file is complete but could not take the old one's place
    kDibBadPath = 7,        // no name, or a name longer than the system allows
    // Printing
    kDibNoPrinter = 10,
    kDibPrinterRefused = 11,  // the print system did not accept the job
    kDibPrintCancelled = 12,
    kDibPrintUnavailable = 13,  // the print system does not answer
    kDibBadScale = 14,          // a scale factor below 1
    kDibBadPrintMode = 15,      // neither best fit, stretch nor scale
};

// What ReportDibError tells the user for a code; unknown codes get a general sentence.
const char* dib_error_text(WORD code);

}  // namespace kapt
