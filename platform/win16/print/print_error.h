// Why a print request failed, as the layer's print calls report it (GetPrintError gives the
// public number). One list, so that the printer DC, the PDF writer and the CUPS calls agree.
#pragma once

#include "win16.h"

namespace win16::print {

enum class PrintError : int {
    None = PRERR_NONE,
    NoServer = PRERR_NOSERVER,        // the print system does not answer
    NoDestination = PRERR_NODEST,     // no such printer, or no default printer
    Refused = PRERR_REFUSED,          // the print system turned the job down
    NoMemory = PRERR_NOMEMORY,
    BadState = PRERR_BADSTATE,        // StartDoc/StartPage/EndPage/EndDoc out of order
};

}  // namespace win16::print
