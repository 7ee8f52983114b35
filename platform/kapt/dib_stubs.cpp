// Printing comes with the print work; until then PrintDibJob fails cleanly with a code that
// ReportDibError puts into words, so that a caller sees an error, never a crash.
#include "dib_errors.h"
#include "imaging.h"

WORD FAR PASCAL PrintDibJob(HDIB, WORD, WORD, WORD, LPSTR) { return kapt::kDibPrintUnavailable; }
