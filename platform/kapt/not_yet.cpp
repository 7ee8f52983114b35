// The library's picture operations that the program does not reach yet: each fails cleanly, so
// that a caller sees "no picture" rather than a crash.
#include <cstdio>

#include "imaging.h"

namespace {
void report_missing(const char* what) { std::fprintf(stderr, "pictavo: %s is not available in this build\n", what); }
}  // namespace

HBITMAP FAR PASCAL GrabScreenRect(RECT FAR*, BOOL) { report_missing("GrabScreenRect"); return HBITMAP(); }
HBITMAP FAR PASCAL GrabWindow(HWND, WORD, BOOL) { report_missing("GrabWindow"); return HBITMAP(); }
HPALETTE FAR PASCAL GrabSystemPalette(void) { return HPALETTE(); }
void FAR PASCAL DrawBitmapRect(HDC, RECT FAR*, HBITMAP, RECT FAR*, HPALETTE) { report_missing("DrawBitmapRect"); }
HDIB FAR PASCAL MakeDib(HBITMAP, HPALETTE) { return HDIB(); }
HDIB FAR PASCAL MakeDibFormat(HBITMAP, WORD, DWORD, HPALETTE) { return HDIB(); }
WORD FAR PASCAL SaveDIB(HDIB, LPSTR) { return 1; }
WORD FAR PASCAL PrintDibJob(HDIB, WORD, WORD, WORD, LPSTR) { return 1; }
void FAR PASCAL ReportDibError(WORD) {}
void FAR PASCAL FreeDib(HDIB) {}
